#include "widgets/dialogabout.h"
#include "app/kvdbmaster.h"
#include "base/tracelog.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTextEdit>

namespace {
// Support and website lines of the two product flavours (neutral
// placeholders), chosen by the flavour flags set at start.
struct FlavourContact
{
    const char *support;
    const char *website;
};
const FlavourContact DA_FLAVOUR_CONTACTS[] = {
    {"Vellumo", "https://example.org/vellumo"},   // KV_APP_VL
    {"Meridane", "https://example.org/meridane"}, // KV_APP_MN
};

const FlavourContact &runningFlavourContact()
{
    return DA_FLAVOUR_CONTACTS[KV_APP_VL ? 0 : 1];
}
} // namespace

DialogAbout::DialogAbout()
    : QDialog(nullptr)
{
    setWindowTitle(QStringLiteral("About the ") + _APP_NAME_ + QStringLiteral(" Application "));

    m_text = new QTextEdit(this);
    m_text->setMinimumWidth(300);
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_text, 0, 0, 1, 2);
    grid->addWidget(m_closeButton, 1, 1, Qt::AlignRight);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    initializeContent();
}

void DialogAbout::initializeContent()
{
    qCDebug(lcWidgets) << "In DialogAbout::initializeContent...";
    const QString version = gpMaster ? gpMaster->getVersionNumber() : QStringLiteral("Unknown");
    const FlavourContact &contact = runningFlavourContact();
    m_text->setHtml(QStringLiteral("<em>Version Number</em>: <b>") + version.toHtmlEscaped()
                    + QStringLiteral("</b><br><em>Support</em>: ")
                    + QString::fromUtf8(contact.support).toHtmlEscaped()
                    + QStringLiteral("<br><em>Website</em>: ")
                    + QString::fromUtf8(contact.website).toHtmlEscaped());
}
