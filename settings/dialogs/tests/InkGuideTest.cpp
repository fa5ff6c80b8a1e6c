// The ink maintenance tasks and the change guide inside the item setting dialog, the cleaning
// counter in TimeData, and the nozzle-check print files.
#include "SetItemFixture.h"

#include "dialogs/InkGuide.h"
#include "dialogs/NozzleCheckFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace setitem_test;
using tq::menu::kPageMaintenance;
using tq::ui::IdCancel;
using tq::ui::IdOk;

// The task instructions as the fake records them.
const QString kSendClean = "send 1B 1D 1E 10 01 1B 1D 1F room 0";
const QString kDeep = "send 1B 1D 1E 10 02 1B 1D 1F room 0";
// Sent when the box change is confirmed, and also by the first Next of the box A guide.
const QString kBoxDone = "send 1B 1D 1E 10 05 1B 1D 1F room 0";
const QString kRollerClean = "send 1B 1D 1E 10 06 1B 1D 1F room 0";
// Shared by the confirmed head change and the confirmed box A change; the two differ in the pause
// that follows.
const QString kChangeDone = "send 1B 1D 1E 10 07 1B 1D 1F room 0";
const QString kAbort = "send 1B 1D 1E 10 08 1B 1D 1F room 0";
// The frame of kAbort and a second frame in one send. That second frame carries 01 where
// kHeadStart carries 00, and kHeadStart puts it first, so the order of frames is part of what is
// checked.
const QString kHeadAbort = "send 1B 1D 1E 10 08 1B 1D 1F 1B 1D 1E 11 13 01 1B 1D 1F room 0";
const QString kHeadStart = "send 1B 1D 1E 11 13 00 1B 1D 1F 1B 1D 1E 10 03 1B 1D 1F room 0";

TEST(InkGuideData, CleanCounterIsTheTwentyFirstCharacter)
{
    struct Case {
        const char* timeData;
        int counter;
        bool ok;
    };
    // The date and time take 19 characters and a space follows, so the counter sits at index 20. A
    // text that ends earlier counts as 0 and is accepted; a character there that is no digit also
    // gives 0 but is reported through ok.
    const Case cases[] = {
        {"2017/08/09 10:10:33 0", 0, true},
        {"2017/08/09 10:10:33 7", 7, true},
        {"2017/08/09 10:10:33 12", 1, true}, // only its first digit
        {"", 0, true},
        {"2017/08/09 10:10:33", 0, true},
        {"2017/08/09 10:10:33 x", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeData);
        bool ok = false;
        EXPECT_EQ(tq::dialogs::CleanCounterOf(QString::fromLatin1(c.timeData), ok), c.counter);
        EXPECT_EQ(ok, c.ok);
    }
    // The time part is kept and the number is written in full, so ten cleanings make a text of 22
    // characters.
    EXPECT_EQ(tq::dialogs::TimeDataText("2017/08/09 10:10:33 9", 10), "2017/08/09 10:10:33 10");
    EXPECT_EQ(tq::dialogs::TimeDataText("", 1), " 1");
}

TEST_F(SetItemTest, CleaningCountsInTimeData)
{
    struct Case {
        const char* name;
        int item;
        std::function<void(FakeRoads&)> setup;
        QStringList calls;
        QStringList boxes;
    };
    // The order of calls matters: the counter is written only after the instruction was delivered
    // and the pause has passed, so a failed send leaves TimeData as it was. An ordinary clean adds
    // 1 and keeps the stored time; a deep clean adds 2, here 3 to 5, and stores the present time.
    // Only the deep clean asks first, hence its extra box.
    const Case cases[] = {
        {"clean",
         kClean,
         [](FakeRoads&) {},
         {kSendClean, "pause 151x100", "write timedata 2017/08/09 10:10:33 1"},
         {"Hint: CleanFinish"}},
        {"clean after nine",
         kClean,
         [](FakeRoads& r) { r.timeData = "2017/08/09 10:10:33 9"; },
         {kSendClean, "pause 151x100", "write timedata 2017/08/09 10:10:33 10"},
         {"Hint: CleanFinish"}},
        {"clean without TimeData",
         kClean,
         [](FakeRoads& r) { r.timeDataOk = false; },
         {kSendClean, "pause 151x100", "write timedata  1"},
         {"Hint: CleanFinish"}},
        {"deep clean stores the present time",
         kDeepClean,
         [](FakeRoads& r) { r.timeData = "2017/08/09 10:10:33 3"; },
         {kDeep, "pause 401x100", "write timedata 2026/12/31 07:05:09 5"},
         {"Hint: DeepClean", "Hint: DeepCleanFinish"}},
        {"not delivered", kClean, [](FakeRoads& r) { r.sessionOk = false; }, {kSendClean}, {"Hint: SetPrinterFail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each row undoes what the previous row's setup changed.
        m_roads = FakeRoads();
        c.setup(m_roads);
        m_boxes.clear();
        auto w = open(kPageMaintenance, c.item);
        w->btnInkset->click();
        EXPECT_EQ(m_roads.tasks(), c.calls);
        EXPECT_EQ(boxTexts(), c.boxes);
        // The dialog closes in every row, also when the instruction was not delivered.
        EXPECT_FALSE(w->isVisible());
    }
}

TEST_F(SetItemTest, UnreadableCounterStopsTheCleanBeforeAnythingIsSent)
{
    // The question mark stands where the counter's digit belongs. The single box is the error and
    // not the deep clean's question, so the counter is checked before the user is asked.
    m_roads.timeData = "2017/08/09 10:10:33 ?";
    auto w = open(kPageMaintenance, kDeepClean);
    w->btnInkset->click();
    EXPECT_TRUE(m_roads.tasks().isEmpty());
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].caption, "Error");
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SetItemTest, ActionButtonTasks)
{
    struct Case {
        const char* name;
        int item;
        int answer;
        QStringList calls;
        bool open;
    };
    // A refused cleaning, roller or nozzle check leaves the dialog open with nothing sent. A
    // refused change closes it, and what is sent depends on the kind: the head sends both abort
    // frames, box A the plain abort, the box nothing.
    const Case cases[] = {
        {"deep clean refused", kDeepClean, IdCancel, {}, true},
        {"roller", kRoller, IdOk, {kRollerClean}, false},
        {"roller refused", kRoller, IdCancel, {}, true},
        {"head change done", kHead, IdOk, {kChangeDone, "pause 1201x100"}, false},
        {"head change refused", kHead, IdCancel, {kHeadAbort}, false},
        {"box change done", kBox, IdOk, {kBoxDone, "pause 501x100"}, false},
        {"box change refused tells nothing", kBox, IdCancel, {}, false},
        {"box A done", kBoxA, IdOk, {kChangeDone, "pause 501x100"}, false},
        {"box A refused", kBoxA, IdCancel, {kAbort}, false},
        {"nozzle check refused", kPattern, IdCancel, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_roads.calls.clear();
        m_boxes.clear();
        auto w = open(kPageMaintenance, c.item);
        // A guide enables this button only at its last step, and click() does nothing while it is
        // disabled. Enabling it here tests the answers without walking the steps.
        w->btnInkset->setEnabled(true); // a guide's last step
        m_boxes.answer(c.answer);
        w->btnInkset->click();
        EXPECT_EQ(m_roads.tasks(), c.calls);
        EXPECT_EQ(w->isVisible(), c.open);
    }
}

TEST_F(SetItemTest, PrinterChecksComeFirst)
{
    struct Case {
        const char* name;
        bool online;
        bool statusRead;
        quint8 status;
        const char* box;
    };
    const Case cases[] = {
        {"offline", false, true, 0x18, "Hint: PrinterNotFound"},
        {"busy", true, true, 0x1F, "Hint: WaitingForPrinterWork"},
    };
    for (const Case& c : cases) {
        for (const char* button : {"btnInkset", "btnClean", "btnNext"}) {
            SCOPED_TRACE(std::string(c.name) + " " + button);
            m_roads.online = c.online;
            m_roads.status = c.statusRead ? c.status : -1;
            m_roads.calls.clear();
            m_boxes.clear();
            // Next is tried on the head change because it needs a guide; the other two buttons are
            // tried on the nozzle check.
            auto w = open(kPageMaintenance, std::string(button) == "btnNext" ? kHead : kPattern);
            w->findChild<QPushButton*>(button)->click();
            EXPECT_EQ(boxTexts(), QStringList({c.box}));
            // Nothing may reach the printer, and the dialog stays open so that the user can try
            // again.
            EXPECT_TRUE(m_roads.sent().isEmpty());
            EXPECT_TRUE(w->isVisible());
        }
    }
    // A status that cannot be read does not hold the task back.
    m_roads = FakeRoads();
    // -1 makes the status read fail. Only a status that was read and says busy stops a task.
    m_roads.status = -1;
    auto w = open(kPageMaintenance, kRoller);
    w->btnInkset->click();
    EXPECT_EQ(m_roads.tasks(), QStringList({kRollerClean}));
}

TEST_F(SetItemTest, HeadChangeGuideWalksItsSteps)
{
    auto w = open(kPageMaintenance, kHead);
    w->btnNext->click();
    // Only the step from the introduction to step 1 sends the start instruction; the four clicks
    // below reach step 5 without another send.
    EXPECT_EQ(m_roads.tasks(), QStringList({kHeadStart}));
    EXPECT_EQ(w->btnNext->text(), "Next");
    EXPECT_EQ(w->PictureName(), "Changehead1");
    EXPECT_EQ(w->lblInfo->text(), "Step1");
    EXPECT_TRUE(w->btnBack->isEnabled());
    for (int i = 0; i < 4; ++i)
        w->btnNext->click();
    EXPECT_EQ(m_roads.tasks().size(), 1); // later steps send nothing
    EXPECT_EQ(w->m_count, 5);
    EXPECT_EQ(w->lblInfo->text(), "Step5");
    EXPECT_TRUE(w->btnInkset->isEnabled());
    EXPECT_FALSE(w->btnNext->isEnabled());

    // Four clicks lead from step 5 to step 1, where Back is disabled, so the fifth has no effect.
    for (int i = 0; i < 5; ++i)
        w->btnBack->click();
    EXPECT_EQ(w->m_count, 1); // never back to the introduction
    EXPECT_FALSE(w->btnBack->isEnabled());
    EXPECT_FALSE(w->btnInkset->isEnabled());
    EXPECT_TRUE(w->btnNext->isEnabled());
    EXPECT_EQ(w->PictureName(), "Changehead1");

    // Going forward again from step 1 does not repeat the start: the list after Cancel holds one
    // start and one abort.
    w->btnNext->click();
    w->btnNext->click();
    EXPECT_EQ(w->m_count, 3);
    w->btnCancel->click();
    EXPECT_EQ(m_roads.tasks(), QStringList({kHeadStart, kHeadAbort}));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(SetItemTest, BoxGuidesStartAndAbortByKind)
{
    struct Case {
        int item;
        QStringList firstNext;
        int steps;
        const char* text;
    };
    // The first Next of the box guide sends nothing, while box A's sends its instruction at once.
    // With a single step, that same click enables the action button and disables Next.
    const Case cases[] = {
        {kBox, {}, 5, "bStep1"}, {kBoxA, {kBoxDone}, 1, "A4Step5"}, // one step: the first Next reaches the last
    };
    for (const Case& c : cases) {
        m_roads.calls.clear();
        auto w = open(kPageMaintenance, c.item);
        SCOPED_TRACE(w->Item().Name.toStdString());
        w->btnNext->click();
        EXPECT_EQ(m_roads.tasks(), c.firstNext);
        EXPECT_EQ(w->lblInfo->text(), c.text);
        EXPECT_EQ(w->btnInkset->isEnabled(), c.steps == 1);
        EXPECT_EQ(w->btnNext->isEnabled(), c.steps != 1);
        // Cleared so that the check below sees only what Cancel sends. Cancel aborts both kinds,
        // although refusing the box's final question sends nothing.
        m_roads.calls.clear();
        w->btnCancel->click();
        EXPECT_EQ(m_roads.tasks(), QStringList({kAbort}));
    }
}

// A start that was not delivered is reported, yet the guide still moves to step 1 and stays open.
TEST_F(SetItemTest, FailedGuideStartGoesOn)
{
    m_roads.sessionOk = false;
    auto w = open(kPageMaintenance, kHead);
    w->btnNext->click();
    EXPECT_EQ(boxTexts(), QStringList({"Hint: SetPrinterFail"}));
    EXPECT_EQ(boxIcons(), QList<tq::ui::MsgIcon>({tq::ui::MsgIcon::Warning})); // a task's failure warns
    EXPECT_EQ(w->m_count, 1);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SetItemTest, NozzleCheckPrintsTheFileOfItsName)
{
    struct Case {
        int item;
        const char* resource; // nullptr: an empty job
    };
    const Case cases[] = {
        {kPattern, tq::dialogs::kHoleCheckJD},
        {kTextLine, tq::dialogs::kHoleCheck1000},
        {kOther, nullptr}, // Ink_Holecheck1082 has its own file
    };
    for (const Case& c : cases) {
        m_roads.calls.clear();
        m_roads.printed.clear();
        auto w = open(kPageMaintenance, c.item);
        SCOPED_TRACE(w->Item().Name.toStdString());
        w->btnInkset->click();
        QByteArray expected;
        // In the row without a resource name the expected job is read from HoleCheck1082, and it
        // too must hold bytes.
        QFile file(c.resource ? QStringLiteral(":/rcdata/") + c.resource : QStringLiteral(":/rcdata/HoleCheck1082"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        expected = file.readAll();
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(m_roads.printed, expected);
        EXPECT_FALSE(w->isVisible());
    }
    // When printing fails the user sees the question and then the failure, and the dialog closes
    // as it does after success.
    m_roads.printOk = false;
    m_boxes.clear();
    auto w = open(kPageMaintenance, kPattern);
    w->btnInkset->click();
    EXPECT_EQ(boxTexts(), QStringList({"Hint: Holecheck", "Hint: SetPrinterFail"}));
    EXPECT_FALSE(w->isVisible());

    // A nozzle-check folder someone else may write to is refused: with no file there is no
    // job, and the check failed.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // qgetenv returns an empty array both for an unset variable and for an empty one, so whether
    // TMPDIR was set is kept separately to restore it exactly.
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toUtf8());
    // Asked for after TMPDIR is changed, so that the folder prepared here is the one the dialog
    // will look for.
    const QString folder = tq::dialogs::NozzleCheckFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::WriteOther | QFile::ExeOther));
    // The new fake prints successfully again, so the failure below can come only from the missing
    // file and not from printOk.
    m_roads = FakeRoads();
    m_boxes.clear();
    // Opened while TMPDIR still points to the prepared folder. The variable is restored before the
    // click, so the refusal rests on what opening the dialog found.
    auto refused = open(kPageMaintenance, kPattern);
    if (hadTmp)
        qputenv("TMPDIR", savedTmp);
    else
        qunsetenv("TMPDIR");
    refused->btnInkset->click();
    // Unlike the failed printing above, no print call is made at all.
    EXPECT_TRUE(m_roads.calls.filter("print").isEmpty());
    EXPECT_EQ(boxTexts(), QStringList({"Hint: Holecheck", "Hint: SetPrinterFail"}));
    EXPECT_FALSE(refused->isVisible());
}

TEST_F(SetItemTest, CleanButtonOfTheNozzleCheckLeavesTimeDataAlone)
{
    auto w = open(kPageMaintenance, kPattern);
    w->btnClean->click();
    // The same instruction and pause as the cleaning item, but no TimeData write follows, and this
    // button asks before it sends.
    EXPECT_EQ(m_roads.tasks(), QStringList({kSendClean, "pause 151x100"}));
    EXPECT_EQ(boxTexts(), QStringList({"Hint: Clean", "Hint: CleanFinish"}));
    EXPECT_FALSE(w->isVisible());
}

TEST(NozzleCheckFiles, TextLineCheckIsTheTestLineBetweenFrames)
{
    QTemporaryDir dir;
    // The folder name ends with a slash because the file name is appended to it directly. The
    // folder does not exist yet; WriteNozzleCheckFile creates it.
    const QString folder = dir.filePath("Program/");
    const QString path = tq::dialogs::WriteNozzleCheckFile(folder, tq::dialogs::kHoleCheck1000);
    ASSERT_EQ(path, folder + "HoleCheck1000.prn");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QByteArray text = QByteArray(20, ' ') + "--  PRINTER HEAD HOLE TEST    END --" + QByteArray(20, ' ');
    EXPECT_EQ(bytes, QByteArray::fromHex("1b1d1e1009811b1d1f0d1b4ad01b1d1e10154c00") + text +
                         QByteArray::fromHex("1b1d1f0d1b4a100c1b40"));
    // 20 bytes before the text, 76 of text (20 spaces, 36 characters, 20 spaces) and 10 after it.
    EXPECT_EQ(bytes.size(), 106);
    // The new folder must give neither the group nor others the right to read it.
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // An old file of that name is replaced whole.
    f.close();
    // The old content is longer than the new, so a size of 106 afterwards shows that no tail of it
    // remains.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_EQ(tq::dialogs::WriteNozzleCheckFile(folder, tq::dialogs::kHoleCheck1000), path);
    EXPECT_EQ(QFileInfo(path).size(), 106);
    // Data of an unknown name gives an empty path, the same answer as a refused folder.
    EXPECT_EQ(tq::dialogs::WriteNozzleCheckFile(folder, "NoSuchData"), QString());

    // A folder of that name that others may write to, or a link, is not written into.
    const QString open = dir.filePath("Open/");
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther |
                                                QFile::ExeOther));
    EXPECT_EQ(tq::dialogs::WriteNozzleCheckFile(open, tq::dialogs::kHoleCheck1000), QString());
    EXPECT_FALSE(QFile::exists(open + "HoleCheck1000.prn"));
    // The link leads to the folder that was accepted above, so it is refused for being a link and
    // not for its target's permissions.
    ASSERT_TRUE(QFile::link(dir.filePath("Program"), dir.filePath("Link")));
    EXPECT_EQ(tq::dialogs::WriteNozzleCheckFile(dir.filePath("Link/"), tq::dialogs::kHoleCheck1000), QString());
}

} // namespace
