#include "widgets/dialoggeneric.h"
#include "base/formtextbox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// A caption with its field, both hidden until the caller sets the caption.
QLabel *hiddenCaption(const QString &text, QWidget *field, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // a caption may quote a writer's name
    label->setWordWrap(true);
    label->setBuddy(field);
    label->hide();
    field->hide();
    return label;
}
} // namespace

DialogGeneric::DialogGeneric(QWidget *parent)
    : QDialog(parent)
{
    m_label0 = new QLabel(tr("Label 0:"), this);
    m_label0->setWordWrap(true);
    m_label0->setTextFormat(Qt::AutoText);
    m_label0->hide();

    m_text1 = new QLineEdit(this);
    m_label1 = new QLabel(tr("Label 1:"), this);
    m_label1->setTextFormat(Qt::PlainText);
    m_label1->setBuddy(m_text1);

    m_text2 = new QLineEdit(this);
    m_label2 = hiddenCaption(tr("Label 2:"), m_text2, this);
    m_text3 = new QTextEdit(this);
    // A description holds no tab stops: Tab goes on to the next field and
    // to OK and Cancel, as from every other field.
    FormTextBox::tabMovesOn(m_text3);
    m_label3 = hiddenCaption(tr("Label 3:"), m_text3, this);
    m_text4 = new QLineEdit(this);
    m_label4 = hiddenCaption(tr("Label 4:"), m_text4, this);
    m_text5 = new QLineEdit(this);
    m_label5 = hiddenCaption(tr("Label 5:"), m_text5, this);
    m_text6 = new QLineEdit(this);
    m_label6 = hiddenCaption(tr("Label 6:"), m_text6, this);

    auto *fieldColumn = new QVBoxLayout;
    fieldColumn->addWidget(m_label0);
    const std::pair<QLabel *, QWidget *> rows[] = {{m_label1, m_text1}, {m_label2, m_text2},
                                                   {m_label3, m_text3}, {m_label4, m_text4},
                                                   {m_label5, m_text5}, {m_label6, m_text6}};
    for (const auto &[label, field] : rows) {
        fieldColumn->addWidget(label);
        fieldColumn->addWidget(field);
    }

    m_buttonBox = new QDialogButtonBox(Qt::Vertical, this);
    m_okButton = new QPushButton(tr("OK"), this);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_buttonBox->addButton(m_okButton, QDialogButtonBox::ActionRole);
    m_buttonBox->addButton(m_cancelButton, QDialogButtonBox::ActionRole);
    auto *buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(m_buttonBox);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fieldColumn);
    layout->addLayout(buttonColumn);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void DialogGeneric::setTitle(const QString &title) { setWindowTitle(title); }

void DialogGeneric::setLabel0(const QString &text)
{
    m_label0->setText(text);
    m_label0->show();
}

void DialogGeneric::setLabel1(const QString &text) { m_label1->setText(text); }
void DialogGeneric::setLabel2(const QString &text) { showField(m_label2, m_text2, text); }
void DialogGeneric::setLabel3(const QString &text) { showField(m_label3, m_text3, text); }
void DialogGeneric::setLabel4(const QString &text) { showField(m_label4, m_text4, text); }
void DialogGeneric::setLabel5(const QString &text) { showField(m_label5, m_text5, text); }
void DialogGeneric::setLabel6(const QString &text) { showField(m_label6, m_text6, text); }

void DialogGeneric::showField(QLabel *label, QWidget *field, const QString &caption)
{
    label->setText(caption);
    label->show();
    field->show();
}

void DialogGeneric::setText1(const QString &text) { m_kept[0].show(m_text1, text); }
void DialogGeneric::setText2(const QString &text) { m_kept[1].show(m_text2, text); }
void DialogGeneric::setText3(const QString &text) { m_kept[2].show(m_text3, text); }
void DialogGeneric::setText4(const QString &text) { m_kept[3].show(m_text4, text); }
void DialogGeneric::setText5(const QString &text) { m_kept[4].show(m_text5, text); }
void DialogGeneric::setText6(const QString &text) { m_kept[5].show(m_text6, text); }

QString DialogGeneric::getText1() const { return m_kept[0].text(m_text1); }
QString DialogGeneric::getText2() const { return m_kept[1].text(m_text2); }
QString DialogGeneric::getText3() const { return m_kept[2].text(m_text3); }
QString DialogGeneric::getText4() const { return m_kept[3].text(m_text4); }
QString DialogGeneric::getText5() const { return m_kept[4].text(m_text5); }
QString DialogGeneric::getText6() const { return m_kept[5].text(m_text6); }

bool DialogGeneric::wasEdited(int field) const
{
    switch (field) {
    case 1: return m_kept[0].edited(m_text1);
    case 2: return m_kept[1].edited(m_text2);
    case 3: return m_kept[2].edited(m_text3);
    case 4: return m_kept[3].edited(m_text4);
    case 5: return m_kept[4].edited(m_text5);
    case 6: return m_kept[5].edited(m_text6);
    default: return false;
    }
}

void DialogGeneric::setSelected(int field)
{
    switch (field) {
    case 1: m_text1->selectAll(); break;
    case 2: m_text2->selectAll(); break;
    case 3: m_text3->selectAll(); break;
    case 4: m_text4->selectAll(); break;
    case 5: m_text5->selectAll(); break;
    case 6: m_text6->selectAll(); break;
    default: break;
    }
}
