#pragma once

// The window whose pages are HTML editors (the entry editor). An editor made
// with such a window as its parent is one of its pages: it reports changes of
// its modified mark to the window, leaves the keyboard shortcuts to the
// window's menus, and its own Save and Save As write a copy of the page
// without counting the page as saved (the entry is not stored by them).
class HtmlEditorOwner
{
public:
    virtual ~HtmlEditorOwner() = default;

    // A page editor set or cleared its modified mark, or pasted (true).
    virtual void setEditorModified(bool modified) = 0;

    // Whether the window spreads a page held as larger than a page may hold
    // (see HtmlEditor) over pages within the limit: the note above such a
    // page then offers it, and spreadLargePages() does it.
    virtual bool spreadsLargePages() const { return false; }
    virtual void spreadLargePages() {}
};
