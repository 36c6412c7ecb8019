#pragma once
// Every cell of a list, tree or table and every item of a drop-down list or
// a menu lays out at most a screenful of its text (LongText::screenful), the
// rest elided: the program's style hands the views' own drawing and sizing
// the cut text before Qt lays it out, whatever window, model or delegate
// the text comes from. The items keep their whole text (their model's data,
// a sort, a copy). A drop-down list measures its items' texts itself when
// it opens, so a window that fills one with stored values gives it their
// screenfuls; a tool tip of a writer's text comes through plainToolTip.
#include <QProxyStyle>

class ScreenfulStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // The program's style from now on: the style the application has, with
    // this rule (the application's object starts it).
    static void start();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;

private:
    explicit ScreenfulStyle(const QString &baseStyle);
};
