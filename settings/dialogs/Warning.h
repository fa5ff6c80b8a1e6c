#pragma once
// TfrmWarning: asks the user to confirm before the main window shows the page of direct
// settings. m_bAffirm tells the caller whether OK was pressed.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

class TfrmWarning : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWarning(QWidget* parent = nullptr);

    QGroupBox* grp1 = nullptr;
    QLabel* lblTitle = nullptr;
    QGroupBox* grp2 = nullptr;
    QLabel* lblTitle2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    bool m_bAffirm = false;

public slots:
    void reject() override;

private slots:
    void btnOKClick();
    void btnCancelClick();
};
