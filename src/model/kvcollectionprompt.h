#pragma once
#include "model/kvlibraryshapes.h"

class KvPrompt;

// A prompt collection or subcollection (row of collection_prompt). The
// three labels caption the qualifiers of the prompts in it.
class KvCollectionPrompt : public KvItemCollection<KvCollectionPrompt, KvPrompt>
{
public:
    KvCollectionPrompt(int id, int parentId, int sequence, const QString &name, const QString &description,
                       const QString &icon, const QString &preLabel, const QString &postLabel1,
                       const QString &postLabel2);
    // An unsaved collection of an import preview.
    KvCollectionPrompt(bool promptsRetrieved, bool subcollectionsRetrieved)
        : KvItemCollection(promptsRetrieved, subcollectionsRetrieved)
    { }

    // The prompts of this collection, filled on first use; its own list.
    QList<KvPrompt *> *getPrompts() { return items(); }
    void addPromptAssociation(KvPrompt *prompt) { addItem(prompt); }
    void addPromptAssociation(int id) { addItem(id); }
    void setPromptsRetrieved(bool retrieved) { setItemsRetrieved(retrieved); }
    bool promptsRetrieved() const { return itemsRetrieved(); }

    QString getPreLabel() const { return m_preLabel; }
    void setPreLabel(const QString &label) { m_preLabel = label; }
    QString getPostLabel1() const { return m_postLabel1; }
    void setPostLabel1(const QString &label) { m_postLabel1 = label; }
    QString getPostLabel2() const { return m_postLabel2; }
    void setPostLabel2(const QString &label) { m_postLabel2 = label; }

    // For the base: the cache's fills and look-up.
    static void fillItems(KvCollectionPrompt *collection);
    static void fillSubcollections(KvCollectionPrompt *collection);
    static KvPrompt *lookupItem(int id);

private:
    QString m_preLabel;
    QString m_postLabel1;
    QString m_postLabel2;
};
