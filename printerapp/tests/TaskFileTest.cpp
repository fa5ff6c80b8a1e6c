// Task files: what the pages write reads back as the same task, and a file that names no task
// of the printer (or an argument outside the task's own set) is no task: a job's file cannot
// steer the task to a resource or an instruction it does not have.
#include "MaintenanceTasks.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tq::printerapp {
namespace {

TEST(TaskFile, WhatIsWrittenReadsBack)
{
    tq::test::TempDir temp;
    const TaskRequest requests[] = {
        {Task::HeadClean, {}, 120},
        {Task::DeepClean, {}, -1},
        {Task::NozzleCheck, QStringLiteral("HoleCheck1082"), -1},
        {Task::AlignmentPrint, QStringLiteral("01"), -1},
        {Task::ChangeStart, QStringLiteral("ChangeheadA"), -1},
        {Task::ChangeFinish, QStringLiteral("Changebox"), 500},
        {Task::ChangeAbort, QStringLiteral("ChangeboxA"), -1},
    };
    for (const TaskRequest& request : requests) {
        const std::string file = writeTaskFile(request, temp.path());
        ASSERT_FALSE(file.empty()) << taskTitle(request.task);
        const auto read = readTaskFile(file.c_str());
        ASSERT_TRUE(read) << taskTitle(request.task);
        EXPECT_EQ(read->task, request.task);
        EXPECT_EQ(read->argument, request.argument);
        EXPECT_EQ(read->workTenths, request.workTenths);
    }
}

TEST(TaskFile, AFileOfNoTaskOrAnArgumentOfAnotherIsNoTask)
{
    tq::test::TempDir temp;
    const char* lines[] = {
        "OSTRAVEL-TASK nozzle-check ../../etc/passwd -1\n",
        "OSTRAVEL-TASK nozzle-check - -1\n",
        "OSTRAVEL-TASK alignment-print 03 -1\n",
        "OSTRAVEL-TASK change-start Changeink -1\n",
        "OSTRAVEL-TASK head-clean HoleCheck1082 -1\n",
        "OSTRAVEL-TASK format-disk - -1\n",
        "OSTRAVEL-TASK\n",
        "%PDF-1.4\n",
        "",
    };
    for (const char* line : lines) {
        const std::string file = temp.file("task");
        std::ofstream(file) << line;
        EXPECT_FALSE(readTaskFile(file.c_str())) << line;
    }
    EXPECT_FALSE(readTaskFile(temp.file("missing").c_str()));
    // Nothing is written for a request that would not read back.
    EXPECT_TRUE(writeTaskFile({Task::AlignmentPrint, QStringLiteral("1B"), -1}, temp.path()).empty());
    EXPECT_TRUE(writeTaskFile({Task::NozzleCheck, QStringLiteral("a b"), -1}, temp.path()).empty());
}

TEST(TaskFile, ChangeItemsAndTheirVariants)
{
    const struct {
        const char* name;
        const char* icon;
        const char* variant;
        bool startSent;
    } rows[] = {
        {"Ink_Changehead", "Ink_Changehead", "Changehead", true},
        {"Ink_ChangeheadA", "Ink_Changehead", "ChangeheadA", true},
        {"Ink_Changebox", "Ink_Changebox", "Changebox", false},
        {"Ink_ChangeboxA", "Ink_Changebox", "ChangeboxA", true},
        {"Ink_ChangeboxB", "Ink_Changebox", "", false},
        {"Ink_Changehead", "Ink_Clean", "", false},
    };
    for (const auto& row : rows) {
        const QString variant = changeVariantOf(QString::fromLatin1(row.name), QString::fromLatin1(row.icon));
        EXPECT_EQ(variant, QString::fromLatin1(row.variant)) << row.name;
        EXPECT_EQ(changeStartIsSent(variant), row.startSent) << row.name;
    }
}

} // namespace
} // namespace tq::printerapp
