#include "app/dialogpasswordhint.h"

#include "ui_dialogpasswordhint.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>

namespace {
// The part of the screen's room the box takes at most.
constexpr double kMostOfScreen = 0.8;
} // namespace

DialogPasswordHint::DialogPasswordHint(const QString &hint, QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::DialogPasswordHint>())
{
    m_form->setupUi(this);
    setWindowTitle(QCoreApplication::applicationName());
    m_form->hintText->setPlainText(hint);
    connect(m_form->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_form->buttons->button(QDialogButtonBox::Close)->setDefault(true);
    fitToHint(hint);
}

DialogPasswordHint::~DialogPasswordHint() = default;

void DialogPasswordHint::fitToHint(const QString &hint)
{
    const QScreen *screen = this->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const int width = qMin(this->width(), int(room.width() * kMostOfScreen));
    // The hint's lines wrapped at about the text field's width, with the
    // heading, the button and the margins around them.
    const int aroundText = 120;
    const QRect lines =
        m_form->hintText->fontMetrics().boundingRect(QRect(0, 0, width - 60, 0), Qt::TextWordWrap, hint);
    resize(width, qBound(this->height(), lines.height() + aroundText, int(room.height() * kMostOfScreen)));
}
