#include "journals/pagewaitbox.h"

#include "ui_pagewaitbox.h"

#include <QCoreApplication>
#include <QPushButton>

PageWaitBox::PageWaitBox(QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::PageWaitBox>())
{
    m_form->setupUi(this);
    setWindowTitle(QCoreApplication::applicationName());
    setWindowModality(Qt::ApplicationModal);
    connect(m_form->stopWaitingButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_form->restartDisplayButton, &QPushButton::clicked, this, [this] { done(kRestart); });
}

PageWaitBox::~PageWaitBox() = default;
