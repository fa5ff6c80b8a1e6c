#pragma once
// TfrmMainView2: the main window. One page of the printer menu as up to fifteen picture
// buttons with the items' titles and current values; the mode button switches between the
// base, maintenance and advanced pages; in start mode 100 a local port can be chosen.
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class TfrmWarning;
class TNormalSet;

namespace tq {
class TIniOptions;
class TMainViewPrinter;
} // namespace tq
namespace tq::menu {
struct TSettingItem;
}

class TfrmMainView2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 15;
    static constexpr int kPortRefreshInterval = 3500; // ms, start mode 100 only

    // Which window a click on an item opens.
    enum class TItemDialog { SetItem, InkSet, Inquiry, InkDry, NormalSet };
    static TItemDialog DialogFor(const tq::menu::TSettingItem& item);

    // The value text of a title: cut after the blank before the first " (" and prefixed
    // with CurrentValue; empty for an empty title.
    static QString ValueText(const QString& strTitle);

    // warning: the program's warning window (not owned); nullptr makes one of its own.
    // printer: nullptr for the program's own roads (not owned otherwise).
    explicit TfrmMainView2(TfrmWarning* warning = nullptr, tq::TMainViewPrinter* printer = nullptr,
                           QWidget* parent = nullptr);
    ~TfrmMainView2() override;

    // False when creation found the printer missing or jobs in its queue; the program ends.
    bool Created() const { return m_bCreated; }

    void LayoutPage(bool bFirst);
    void RefreshPortList();

    QFrame* pnlTop = nullptr; // scrolls the items when the page is higher than the screen
    QGroupBox* grp1 = nullptr;
    std::array<QPushButton*, kSlots> btn{};
    std::array<QLabel*, kSlots> lblTitle{};
    std::array<QLabel*, kSlots> lblValue{};
    QGroupBox* grp2 = nullptr;
    QPushButton* btnMode = nullptr;
    QLabel* lblMode = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblPrinter = nullptr;
    QLabel* lblPort = nullptr;
    QComboBox* cbbPrinterPort = nullptr;
    QPushButton* btnClose = nullptr;
    QTimer* tmrFreshPort = nullptr;

    QStringList m_slPorts;
    QStringList m_slLocalPortFile;
    TfrmWarning* m_frmWarning = nullptr;

public slots:
    void btnClick();
    void btnModeClick();
    void cbbPrinterPortChange(int index);
    void tmrFreshPortTimer();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void FormCreate();
    void FormShow();
    void CentreOnScreen();
    void FitToScreen();
    void SizeTo(int width, int height);
    void LoadLocalScheme();
    void LayoutModeButton();
    void LayoutSlot(int i, int n, bool valuesRead);
    int OpenItemDialog(const tq::menu::TSettingItem& item);
    bool IsInkPage() const;
    bool ModeGroupNeedsOwnRow(int n) const;

    // Declared first: m_printer may refer to it.
    std::unique_ptr<tq::TMainViewPrinter> m_ownPrinter;
    tq::TMainViewPrinter& m_printer;
    std::unique_ptr<TfrmWarning> m_ownWarning;
    std::unique_ptr<tq::TIniOptions> m_IniOptions;
    bool m_bCreated = false;
    bool m_bShownOnce = false;
    bool m_bReadingValues = false;
    QScrollArea* m_scroll = nullptr; // pnlTop
    QWidget* m_content = nullptr;    // holds grp1 inside the scroll area
    int m_nLaidOutWidth = 0;         // the page's size before it is fitted to the screen
    int m_nLaidOutHeight = 0;
};
