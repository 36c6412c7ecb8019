#include "records/todotabrecord.h"
#include "base/fieldlabel.h"
#include "ui_todotabrecord.h"

#include "base/savemerge.h"
#include "base/notices.h"
#include "base/quotedtext.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "journals/toolparts.h"
#include "journals/windowjedit.h"
#include "journals/windowlinks.h"
#include "journals/windowmgrjournals.h"
#include "model/itemdomains.h"
#include "model/kvbookmark.h"
#include "model/kvjournal.h"
#include "model/rcmeta.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/rcunit.h"
#include "model/rcvalue.h"
#include "records/recordeditors.h"
#include "records/recordparts.h"
#include "records/recordvaluelookup.h"
#include "records/windowmgrarchives.h"
#include "storage/kvdbbuffer.h"
#include "widgets/deletedelsewhere.h"
#include "widgets/linkopener.h"
#include "base/partshown.h"
#include "base/longtext.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSet>
#include <QTableWidget>

#include <limits>

namespace {
using RecordValueLookup::placeholderOf;
using RecordValueLookup::valueOfField;

template<class V>
V *valueWithId(const QList<V *> *values, int valueId)
{
    for (V *value : *values) {
        if (value && value->getId() == valueId)
            return value;
    }
    return nullptr;
}

// The text a number stored as `stored` is edited as: a whole number as
// such, a double at the full precision it is held in, a decimal as it was
// typed ("10.50"), and a text its field's kind cannot hold as it was stored.
QString numberEditText(const QString &stored, const RcMetaNumber *field)
{
    if (!field || !RcMetaNumber::isNumberText(stored, field->getNumberType()))
        return stored;
    switch (field->getNumberType()) {
    case RCN_INTEGER:
        return QString::number(stored.toInt(nullptr, 10));
    case RCN_DOUBLE:
        return QString::number(stored.toDouble(), 'g', QLocale::FloatingPointShortest);
    case RCN_DECIMAL:
        break;
    }
    return stored;
}

// What a number of the kind must be, with the range the kind holds.
QString numberKindWords(int kind)
{
    switch (kind) {
    case RCN_INTEGER:
        return QCoreApplication::translate("TodoTabRecord", "a whole number from %1 to %2")
            .arg(std::numeric_limits<int>::min())
            .arg(std::numeric_limits<int>::max());
    case RCN_DECIMAL:
        return QCoreApplication::translate("TodoTabRecord", "a decimal number (digits with an optional point)");
    }
    const QString largest = QString::number(std::numeric_limits<double>::max(), 'g', 6);
    return QCoreApplication::translate("TodoTabRecord", "a number from -%1 to %1").arg(largest);
}

// A number value with its unit: one value. A change to either part is a
// change to it, and a save's answer keeps or stores it whole.
struct NumberWithUnit
{
    QString text;
    int unitId = -1;
    bool operator==(const NumberWithUnit &other) const { return text == other.text && unitId == other.unitId; }
};

// How a number reads in a save's question: the number and its unit's name ("70.5 Kilograms").
QString numberWithUnitText(const NumberWithUnit &number)
{
    const RcMetaUnit *unit = gpBuf && number.unitId > 0 ? gpBuf->getMetaUnit(number.unitId) : nullptr;
    return unit ? MergeText::of(number.text) + QLatin1Char(' ') + QuotedText::isolated(unit->getName())
                : MergeText::of(number.text);
}

// How a reference reads in a save's question: the name of what it names
// (a bookmark's name, an entry's title, a record's notes).
QString referenceText(int kind, int id)
{
    if (id < 1)
        return placeholderOf(kind);
    QString name;
    bool found = false;
    if (gpBuf) {
        switch (kind) {
        case RCR_BOOKMARK:
            if (const KvBookmark *bookmark = gpBuf->getBookmark(id)) {
                name = bookmark->getName();
                found = true;
            }
            break;
        case RCR_JOURNAL:
            if (const KvJournal *entry = gpBuf->getJournal(id)) {
                name = entry->getTitle();
                found = true;
            }
            break;
        case RCR_RECORD:
            if (const RcTemplateInstance *record = gpBuf->getRecordTemplateInstance(id)) {
                name = record->getNotes();
                found = true;
            }
            break;
        }
    }
    return found ? MergeText::of(name) : QCoreApplication::translate("TodoTabRecord", "(not found)");
}

struct LinkLook
{
    const char *text;
    const char *icon;
};

LinkLook lookOf(TodoTabRecord::LinkType type)
{
    switch (type) {
    case TodoTabRecord::OpenBookmark:
    case TodoTabRecord::OpenRecord:
        return {"Open", "/world_next_32.png"};
    case TodoTabRecord::OpenJournal:
        return {"Open", "/homework_next_32.png"};
    default:
        return {"Select", "/Arrow-Smaller-UpRight-Blue.png"};
    }
}

} // namespace

TodoTabRecord::TodoTabRecord(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TodoTabRecord>())
    , m_ownForm(true)
{
    finishConstructor();
    // A form of its own stores its record itself.
    connect(ui->saveRecordButton, &QToolButton::clicked, this, &TodoTabRecord::saveRecord);
}

TodoTabRecord::TodoTabRecord(WindowMgrArchives *manager, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TodoTabRecord>())
    , m_recordManager(manager)
{
    finishConstructor();
}

TodoTabRecord::~TodoTabRecord()
{
    clearWidgets();
}

void TodoTabRecord::finishConstructor()
{
    ui->setupUi(this);
    // The values take the room the other columns leave: they are what the
    // writer reads and edits.
    ui->recordTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Tab and Shift+Tab move on from the table and its editors, as from any
    // field, so that "Save Record" and the window's other fields are reached
    // by keys; the arrow keys still move from cell to cell.
    ui->recordTable->setTabKeyNavigation(false);
    // The field that gets the keyboard shows with its label (the table is
    // narrower than its columns on a small screen).
    FieldLabel::followCellFields(ui->recordTable);
}

void TodoTabRecord::orderEditorsForTab()
{
    // The editors, made after the table, came last in the window's Tab order:
    // they follow the table, row by row, as the writer reads them.
    QWidget *previous = ui->recordTable;
    for (int row = 0; row < ui->recordTable->rowCount(); ++row) {
        for (int column = 0; column < ui->recordTable->columnCount(); ++column) {
            QWidget *cell = ui->recordTable->cellWidget(row, column);
            if (!cell || !(cell->focusPolicy() & Qt::TabFocus))
                continue;
            QWidget::setTabOrder(previous, cell);
            previous = cell;
        }
    }
}

QTableWidget *TodoTabRecord::table() const
{
    return ui->recordTable;
}

QToolButton *TodoTabRecord::saveButton() const
{
    return ui->saveRecordButton;
}

RcTemplateInstance *TodoTabRecord::shownRecord() const
{
    return m_notesEditor ? m_record : nullptr;
}

ChoiceAsker::Target TodoTabRecord::choiceTarget() const
{
    RcTemplateInstance *record = shownRecord();
    if (!record)
        return {};
    return {record, record->getId(), tr("record"), record->getNotes()};
}

// ---- Showing a record ----

int TodoTabRecord::appendRow()
{
    const int row = ui->recordTable->rowCount();
    ui->recordTable->insertRow(row);
    return row;
}

QLabel *TodoTabRecord::addLabel(int row, int column, const QString &text, bool wordWrap, Qt::TextFormat format)
{
    auto *label = new QLabel(text);
    label->setTextFormat(format);
    label->setWordWrap(wordWrap);
    ui->recordTable->setCellWidget(row, column, label);
    m_labels.append(label);
    return label;
}

void TodoTabRecord::displayWidgets(RcTemplateInstance *record)
{
    qCDebug(lcRecords) << "In TodoTabRecord::displayWidgets";
    if (!record)
        return;
    clearWidgets();
    ui->recordTable->clearContents();
    ui->recordTable->setRowCount(0);
    m_record = record;
    RcTemplate *tmpl = gpBuf ? gpBuf->getRecordTemplate(record->getTemplateId()) : nullptr;
    if (!tmpl)
        return;

    // Names, descriptions and notes are the writer's text: shown, never read
    // as markup, a screenful of a long one.
    int row = appendRow();
    addLabel(row, 1, tr("Template Name"), false, Qt::PlainText);
    addLabel(row, 2,
             QStringLiteral("<b>") + LongText::screenful(tmpl->getName()).toHtmlEscaped() + QStringLiteral("</b>"),
             true, Qt::RichText);
    row = appendRow();
    addLabel(row, 1, tr("Template <br>Description"), true, Qt::RichText);
    addLabel(row, 2,
             QStringLiteral("<b>") + LongText::screenful(tmpl->getDescription()).toHtmlEscaped()
                 + QStringLiteral("</b>"),
             true, Qt::RichText);
    ui->recordTable->setRowHeight(row, 35);
    row = appendRow();
    addLabel(row, 1, tr("Record Notes"), true, Qt::PlainText);
    m_notesEditor = new QcTextEdit;
    m_notesEditor->setFieldKind(0);
    m_notesEditor->setObjectName(QStringLiteral("recordNotes"));
    m_notesEditor->setFieldLabel(tr("Record Notes"));
    m_notesEditor->showStored(record->getNotes());
    ui->recordTable->setCellWidget(row, 2, m_notesEditor);
    m_textEditors.append(m_notesEditor);

    addFieldRows(record);
    // The other columns fit their contents; the values keep the room they
    // take (sizing every column to its contents would shrink them too, until
    // the table is next resized, and a click where a field was would land
    // beside it).
    for (const int column : {0, 1, 3})
        ui->recordTable->resizeColumnToContents(column);
    orderEditorsForTab();
}

void TodoTabRecord::addFieldRows(RcTemplateInstance *record)
{
    RcTemplate *tmpl = gpBuf->getRecordTemplate(record->getTemplateId());
    // Each field shows the value that names it; a field the record holds no
    // value for gets no row. The groups keep the order date, text, number, reference.
    for (RcMetaDate *field : *tmpl->getDateComponentList()) {
        RcValueDate *value = field ? valueOfField(record->getDateValues(), field->getId()) : nullptr;
        if (!value)
            continue;
        const int row = appendRow();
        addLabel(row, 1, field->getLabel(), true, Qt::PlainText);
        auto *editor = new QcDateTimeEdit;
        editor->setLocale(QLocale::c());
        editor->setCalendarPopup(true);
        editor->setDisplayFormat(QStringLiteral("dddd, MMM dd, yyyy hh:mm:ss AP"));
        // A stored text the program cannot read as a date is shown as no
        // date, and stays as stored unless the writer sets a date.
        editor->showStored(value->getStoredText());
        editor->setFieldKind(RCE_DATETIME);
        editor->setValueId(value->getId());
        editor->setFieldLabel(field->getLabel());
        ui->recordTable->setCellWidget(row, 2, editor);
        m_dateEditors.append(editor);
    }
    for (RcMetaString *field : *tmpl->getStringComponentList()) {
        RcValueString *value = field ? valueOfField(record->getStringValues(), field->getId()) : nullptr;
        if (!value)
            continue;
        const int row = appendRow();
        addLabel(row, 1, field->getLabel(), true, Qt::PlainText);
        auto *editor = new QcTextEdit;
        editor->showStored(value->getStringValue());
        editor->setFieldKind(RCE_STRING);
        editor->setValueId(value->getId());
        editor->setFieldLabel(field->getLabel());
        ui->recordTable->setCellWidget(row, 2, editor);
        ui->recordTable->setRowHeight(row, 50);
        m_textEditors.append(editor);
    }
    for (RcMetaNumber *field : *tmpl->getNumberComponentList()) {
        RcValueNumber *value = field ? valueOfField(record->getNumberValues(), field->getId()) : nullptr;
        if (!value)
            continue;
        const int row = appendRow();
        addLabel(row, 1, field->getLabel(), true, Qt::PlainText);
        auto *editor = new QcLineEdit;
        editor->setShownAs([field](const QString &stored) { return numberEditText(stored, field); });
        editor->showNumber(value->getValueAsString());
        editor->setFieldKind(RCE_NUMBER);
        editor->setValueId(value->getId());
        editor->setFieldLabel(field->getLabel());
        ui->recordTable->setCellWidget(row, 2, editor);
        m_lineEditors.append(editor);
        // The units of the set of the value's own unit.
        const RcMetaUnit *unit = gpBuf->getMetaUnit(value->getUnitId());
        RcMetaUnitGroup *group = gpBuf->getMetaUnitGroup(unit ? unit->getGroupId() : -1);
        if (!group)
            continue;
        auto *chooser = new QcComboBox;
        chooser->setFieldKind(RCE_NUMBER);
        chooser->setValueId(value->getId());
        for (const RcMetaUnit *each : *group->getUnits()) {
            if (each)
                chooser->addItem(LongText::screenful(each->getName()), each->getId());
        }
        // The value's own unit, found by its id: two units of a set may share a name.
        chooser->showStored(value->getUnitId());
        ui->recordTable->setCellWidget(row, 3, chooser);
        m_unitChoosers.append(chooser);
    }
    for (RcMetaReference *field : *tmpl->getReferenceComponentList()) {
        RcValueReference *value = field ? valueOfField(record->getReferenceValues(), field->getId()) : nullptr;
        if (!value)
            continue;
        const int kind = field->getReferenceType();
        if (kind != RCR_BOOKMARK && kind != RCR_JOURNAL && kind != RCR_RECORD)
            continue;
        const QString text = value->getReferenceId() < 1 ? placeholderOf(kind) : value->getDisplayValue();
        addReferenceRow(kind, field->getLabel(), value->getId(), value->getReferenceId(), text);
    }
}

void TodoTabRecord::addReferenceRow(int kind, const QString &label, int valueId, int referencedId,
                                    const QString &text)
{
    const int row = appendRow();
    addLabel(row, 1, label, true, Qt::PlainText);
    // RCR_BOOKMARK 1, RCR_JOURNAL 2, RCR_RECORD 3 give the links 1003/1000, 1004/1001, 1005/1002.
    setLinkItem(row, 0, LinkType(SelectBookmark + kind - RCR_BOOKMARK), valueId);
    auto *editor = new QcLineEdit;
    editor->setReadOnly(true);
    editor->showReference(referencedId, text);
    editor->setFieldKind(RCE_REFERENCE);
    editor->setValueId(valueId);
    editor->setFieldLabel(label);
    editor->setRow(row);
    ui->recordTable->setCellWidget(row, 2, editor);
    m_lineEditors.append(editor);
    setLinkItem(row, 3, LinkType(OpenBookmark + kind - RCR_BOOKMARK), referencedId);
    connectTable();
}

void TodoTabRecord::setLinkItem(int row, int column, LinkType type, int itemData)
{
    const LinkLook look = lookOf(type);
    auto *item = new QTableWidgetItem(tr(look.text), type);
    item->setIcon(ToolParts::resourceIcon(look.icon));
    item->setData(Qt::UserRole, itemData);
    item->setFlags(Qt::ItemIsEnabled);
    ui->recordTable->setItem(row, column, item);
}

void TodoTabRecord::connectTable()
{
    if (m_connectionCount > 0)
        return;
    connect(ui->recordTable, &QTableWidget::itemClicked, this, &TodoTabRecord::clickedTableItem);
    m_connectionCount = 1;
}

bool TodoTabRecord::showRecord(int recordId)
{
    RcTemplateInstance *record = gpBuf ? gpBuf->getRecordTemplateInstance(recordId) : nullptr;
    if (!record)
        return false;
    displayWidgets(record);
    return true;
}

// ---- Changes ----

bool TodoTabRecord::hasChanges() const
{
    for (const QcTextEdit *editor : m_textEditors) {
        if (editor->isChanged())
            return true;
    }
    for (const QcLineEdit *editor : m_lineEditors) {
        if (editor->isChanged())
            return true;
    }
    for (const QcDateTimeEdit *editor : m_dateEditors) {
        if (editor->isChanged())
            return true;
    }
    for (const QcComboBox *chooser : m_unitChoosers) {
        if (chooser->isChanged())
            return true;
    }
    return false;
}

bool TodoTabRecord::numbersAreValid(RcTemplateInstance *record)
{
    static const QString key = QStringLiteral("numberRefused");
    for (const QcLineEdit *editor : std::as_const(m_lineEditors)) {
        if (editor->getFieldKind() != RCE_NUMBER || !editor->textChanged())
            continue;
        RcValueNumber *value = valueWithId(record->getNumberValues(), editor->getValueId());
        const RcMetaNumber *field = value ? value->getMetaNumber() : nullptr;
        const int kind = field ? field->getNumberType() : RCN_DOUBLE;
        if (RcMetaNumber::isNumberText(editor->text(), RceNumberType(kind)))
            continue;
        // A bar, which takes no key: the store may be one the window made by
        // itself as the writer moved on, and the writer types on.
        Notices::Notice notice;
        notice.key = key;
        notice.text = tr("Not a Number: the record was not saved.");
        notice.details = tr("'%1' is not %2, as the field '%3' needs. Nothing of the record was saved; your "
                            "changes stay in the form.")
                             .arg(Seams::elided(editor->text()), numberKindWords(kind),
                                  Seams::elided(field ? field->getLabel() : QString()));
        Notices::show(this, notice);
        return false;
    }
    Notices::dismiss(this, key);
    return true;
}

QcComboBox *TodoTabRecord::unitChooserOf(int valueId) const
{
    for (QcComboBox *chooser : m_unitChoosers) {
        if (chooser->getValueId() == valueId)
            return chooser;
    }
    return nullptr;
}

void TodoTabRecord::takeChanges(RcTemplateInstance *record, SaveMerge &merge, QList<std::function<void()>> *undo)
{
    // Each value a save changes can be put back as it was.
    const auto changing = [undo](auto *value) { undo->append([value, before = *value] { *value = before; }); };
    const QString notes = m_notesEditor->merged(record->getNotes(), merge);
    if (notes != record->getNotes()) {
        undo->append([record, before = record->getNotes()] { record->setNotes(before); });
        record->setNotes(notes);
    }
    for (const QcTextEdit *editor : std::as_const(m_textEditors)) {
        RcValueString *value = editor->getFieldKind() == RCE_STRING
                                   ? valueWithId(record->getStringValues(), editor->getValueId())
                                   : nullptr;
        if (!value)
            continue;
        const QString text = editor->merged(value->getStringValue(), merge);
        if (text != value->getStringValue()) {
            changing(value);
            value->setStringValue(text);
        }
    }
    for (const QcLineEdit *editor : std::as_const(m_lineEditors)) {
        if (editor->getFieldKind() == RCE_REFERENCE) {
            RcValueReference *value = valueWithId(record->getReferenceValues(), editor->getValueId());
            if (!value)
                continue;
            const int now = value->getReferenceId();
            const int kind = editor->getReferenceKind() != 0 ? editor->getReferenceKind() : value->getReferenceType();
            const int target =
                merge.pick(editor->fieldLabel(), editor->storedReference(), editor->referenceValue(), now,
                           std::equal_to<int>(), [kind](int id) { return referenceText(kind, id); });
            if (target != now) {
                changing(value);
                record->setReferenceComponentValue(RceReferenceType(editor->getReferenceKind()), value->getId(),
                                                   target);
            }
            continue;
        }
        RcValueNumber *value = editor->getFieldKind() == RCE_NUMBER
                                   ? valueWithId(record->getNumberValues(), editor->getValueId())
                                   : nullptr;
        if (!value)
            continue;
        // The number and its unit are one value: a new unit alone is a
        // change to it (the number as shown or stored), and where another
        // window stored another value, the answer keeps or stores it whole.
        const QcComboBox *chooser = unitChooserOf(value->getId());
        const NumberWithUnit now{value->getValueAsString(), value->getUnitId()};
        const NumberWithUnit shown{editor->storedText(), chooser ? chooser->storedUnit() : now.unitId};
        const NumberWithUnit form{editor->numberText(), chooser ? chooser->unitId() : now.unitId};
        const NumberWithUnit picked =
            merge.pick(editor->fieldLabel(), shown, form, now, std::equal_to<NumberWithUnit>(), numberWithUnitText);
        if (!(picked == now)) {
            changing(value);
            record->setNumberComponentValue(value->getId(), picked.text, picked.unitId);
        }
    }
    for (const QcDateTimeEdit *editor : std::as_const(m_dateEditors)) {
        RcValueDate *value = valueWithId(record->getDateValues(), editor->getValueId());
        if (!value)
            continue;
        // Only the writer's date differs from what the record holds.
        if (editor->merged(value->getStoredText(), merge) != value->getStoredText()) {
            changing(value);
            value->setDatetimeValue(editor->dateTime());
        }
    }
}

void TodoTabRecord::renewEditors(RcTemplateInstance *record)
{
    m_notesEditor->renew(record->getNotes());
    for (QcTextEdit *editor : std::as_const(m_textEditors)) {
        RcValueString *value = editor->getFieldKind() == RCE_STRING
                                   ? valueWithId(record->getStringValues(), editor->getValueId())
                                   : nullptr;
        if (value)
            editor->renew(value->getStringValue());
    }
    for (QcLineEdit *editor : std::as_const(m_lineEditors)) {
        if (editor->getFieldKind() == RCE_REFERENCE) {
            RcValueReference *value = valueWithId(record->getReferenceValues(), editor->getValueId());
            if (!value)
                continue;
            const int stored = value->getReferenceId();
            if (editor->referenceValue() == stored) {
                editor->showReference(stored, editor->text());
                continue;
            }
            // Another window's target, or the one kept after a No.
            const int kind = value->getReferenceType();
            editor->showReference(stored, stored < 1 ? placeholderOf(kind) : value->getDisplayValue());
            if (kind >= RCR_BOOKMARK && kind <= RCR_RECORD)
                setLinkItem(editor->getRow(), 3, LinkType(OpenBookmark + kind - RCR_BOOKMARK), stored);
            continue;
        }
        RcValueNumber *value = editor->getFieldKind() == RCE_NUMBER
                                   ? valueWithId(record->getNumberValues(), editor->getValueId())
                                   : nullptr;
        if (!value)
            continue;
        editor->renewNumber(value->getValueAsString());
        if (QcComboBox *chooser = unitChooserOf(value->getId()))
            chooser->renew(value->getUnitId());
    }
    for (QcDateTimeEdit *editor : std::as_const(m_dateEditors)) {
        if (RcValueDate *value = valueWithId(record->getDateValues(), editor->getValueId()))
            editor->renew(value->getStoredText());
    }
}

TodoTabRecord::Stored TodoTabRecord::storeChanges(RcTemplateInstance *record, QWidget *parent, const QString &title)
{
    if (!record || record != m_record || !m_notesEditor)
        return Stored::Nothing;
    if (!hasChanges()) {
        // Nothing to store: the form shows the record as it is now.
        renewEditors(record);
        return Stored::Nothing;
    }
    if (!numbersAreValid(record))
        return Stored::Refused;
    // The question names the record by its notes as this form shows them.
    SaveMerge merge(parent, title, tr("record"), m_notesEditor->storedText());
    QList<std::function<void()>> undo;
    takeChanges(record, merge, &undo);
    // Nothing left to write when every change met the same one, or the
    // writer kept what another window stored.
    if (!undo.isEmpty() && (!gpBuf || !gpBuf->saveRcTemplateInstance(record))) {
        // The record stays as stored for every window; the form keeps the changes.
        for (auto it = undo.crbegin(); it != undo.crend(); ++it)
            (*it)();
        return Stored::Failed;
    }
    renewEditors(record);
    return Stored::Done;
}

bool TodoTabRecord::saveRecord()
{
    RcTemplateInstance *record = shownRecord();
    if (!record)
        return true;
    if (!gpBuf || gpBuf->getRecordTemplateInstance(record->getId()) != record) {
        if (!hasChanges())
            return true; // nothing was lost
        // Deleted in another window (its id may be a newer record's now): never written again.
        DeletedElsewhere::tellNotSaved(this, tr("record"), record->getNotes());
        clearTable();
        return false;
    }
    switch (storeChanges(record, nullptr, QString())) {
    case Stored::Refused:
        return false;
    case Stored::Failed:
        RecordParts::tellRefused(this, tr("The record could not be saved"),
                                 tr("Your changes are still shown; try saving again. "), true);
        return false;
    case Stored::Done:
        Notices::saved(this);
        break;
    case Stored::Nothing:
        break;
    }
    emit recordSaved(record->getId());
    return true;
}

// ---- Clearing ----

void TodoTabRecord::clearWidgets()
{
    // The table lets go of each cell widget first: it would lay out a deleted one.
    QSet<QWidget *> own;
    for (QWidget *w : std::as_const(m_unitChoosers))
        own.insert(w);
    for (QWidget *w : std::as_const(m_labels))
        own.insert(w);
    for (QWidget *w : std::as_const(m_lineEditors))
        own.insert(w);
    for (QWidget *w : std::as_const(m_textEditors))
        own.insert(w);
    for (QWidget *w : std::as_const(m_dateEditors))
        own.insert(w);
    for (int row = 0; row < ui->recordTable->rowCount(); ++row) {
        for (int column = 0; column < ui->recordTable->columnCount(); ++column) {
            if (own.contains(ui->recordTable->cellWidget(row, column)))
                ui->recordTable->removeCellWidget(row, column);
        }
    }
    qDeleteAll(m_unitChoosers);
    qDeleteAll(m_labels);
    qDeleteAll(m_lineEditors);
    qDeleteAll(m_textEditors);
    qDeleteAll(m_dateEditors);
    m_unitChoosers.clear();
    m_labels.clear();
    m_lineEditors.clear();
    m_textEditors.clear();
    m_dateEditors.clear();
    m_notesEditor = nullptr;
    if (m_connectionCount > 0)
        disconnect(ui->recordTable, &QTableWidget::itemClicked, this, &TodoTabRecord::clickedTableItem);
    m_connectionCount = 0;
}

void TodoTabRecord::clearTable()
{
    clearWidgets();
    ui->recordTable->clearContents();
    ui->recordTable->setRowCount(0);
}

// ---- Links ----

QWidget *TodoTabRecord::chooserAsker()
{
    if (m_recordManager)
        return m_recordManager;
    return this;
}

void TodoTabRecord::openBookmarkPicker(int valueId)
{
    QWidget *picker = WindowLinks::open(WindowLinks::Link::BookmarkPicker, chooserAsker(), int(BD_RECORD));
    if (!picker) {
        Seams::information(nullptr, QString(), tr("The bookmark picker is not available yet\n\n"),
                           tr("Bookmarks can be chosen for a record once the bookmark manager is part of the "
                              "program. "));
        return;
    }
    // Each picker hands back the value id it was opened for, so two pickers
    // open at once fill their own rows.
    picker->setProperty("recordRow", valueId);
}

void TodoTabRecord::clickedTableItem(QTableWidgetItem *item)
{
    qCDebug(lcRecords) << "In TodoTabRecord::clickedTableItem";
    if (!item)
        return;
    const int id = item->data(Qt::UserRole).toInt();
    switch (item->type()) {
    case OpenBookmark:
        LinkOpener::openBookmark(this, gpBuf ? gpBuf->getBookmark(id) : nullptr);
        break;
    case OpenJournal:
        WindowJEdit::openEditor(id, nullptr);
        break;
    case OpenRecord: {
        auto *manager = new WindowMgrArchives(nullptr, Qt::WindowFlags());
        manager->show();
        break;
    }
    case SelectBookmark:
        openBookmarkPicker(id);
        break;
    case SelectJournal:
        if (m_recordManager) {
            auto *journals = new WindowMgrJournals(m_recordManager, true);
            journals->setReferenceId(id);
            journals->show();
        }
        break;
    case SelectRecord:
        if (m_recordManager) {
            auto *chooser = new WindowMgrArchives(m_recordManager.data());
            chooser->targetValueId = id;
            chooser->show();
        }
        break;
    default:
        break;
    }
}

QcLineEdit *TodoTabRecord::lineEditOfValue(int valueId) const
{
    for (QcLineEdit *editor : m_lineEditors) {
        if (editor->getFieldKind() == RCE_REFERENCE && editor->getValueId() == valueId)
            return editor;
    }
    return nullptr;
}

bool TodoTabRecord::putTarget(int valueId, int kind, int targetId, const QString &text)
{
    QcLineEdit *editor = lineEditOfValue(valueId);
    if (!editor)
        return false;
    PartShown::show(editor, text);
    editor->setReferencedId(targetId);
    editor->setReferenceKind(kind);
    setLinkItem(editor->getRow(), 3, LinkType(OpenBookmark + kind - RCR_BOOKMARK), targetId);
    return true;
}

bool TodoTabRecord::setRecord(RcTemplateInstance *record, int valueId)
{
    return record && putTarget(valueId, RCR_RECORD, record->getId(), record->getNotes());
}

bool TodoTabRecord::setJournal(KvJournal *journal, int valueId)
{
    return journal && putTarget(valueId, RCR_JOURNAL, journal->getId(), journal->getTitle());
}

bool TodoTabRecord::setBookmark(KvBookmark *bookmark, int valueId)
{
    return bookmark && putTarget(valueId, RCR_BOOKMARK, bookmark->getId(), bookmark->getName());
}

bool TodoTabRecord::addBookmarkAssociation(KvBookmark *bookmark, int valueId)
{
    return setBookmark(bookmark, valueId);
}
