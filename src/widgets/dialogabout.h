#pragma once
#include <QDialog>

class QPushButton;
class QTextEdit;

// The application's about box: the version number from the master database
// and the support and website lines of the running product flavour.
class DialogAbout : public QDialog
{
public:
    DialogAbout();

private:
    void initializeContent();

    QTextEdit *m_text = nullptr;
    QPushButton *m_closeButton = nullptr;
};
