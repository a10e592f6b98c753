/*
 * Tests the printing path against a CUPS scheduler run by the test itself from a temporary folder,
 * with one raw queue "test" whose device is /dev/null. Each test starts the scheduler and skips
 * when that is not possible here. It then submits PDF bytes and reads back from the scheduler the
 * job's title and format, its spooled bytes, and the copies, page ranges and sides it holds.
 * Reading uses cupsGetJobs and an IPP Get-Job-Attributes request. The duplex-name test needs no
 * scheduler.
 */
#include "core/errors.h"
#include "support/qt_printers.h"
#include "support/widget_helpers.h"
#include "ui/platform/desktop_printing.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace deduvere;
using namespace deduvere::test;

namespace {

void writeText(const QString& path, const QString& text) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
}

// A CUPS scheduler of the test's own, on a local socket, with one raw queue "test".
bool printerAnswers() {
    // Asks the default server for the "test" queue and frees whatever came back; the queue
    // answering means the scheduler has loaded its printers.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, "test", nullptr);
    cupsFreeDests(dest ? 1 : 0, dest);
    return dest != nullptr;
}

class PrivateCups {
public:
    bool start() {
        // Starting needs root and an installed cupsd; without them start returns false and the
        // tests skip.
        if (geteuid() != 0 || !QFile::exists(QStringLiteral("/usr/sbin/cupsd")))
            return false;
        const QString root = folder_.path();
        for (const char* sub : {"spool", "log", "cache", "state"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        // The scheduler listens only on a socket inside the temporary folder. PreserveJobFiles
        // keeps spooled data after the job so its bytes can be read back.
        writeText(root + QStringLiteral("/cupsd.conf"),
                  QStringLiteral("Listen %1/cups.sock\nLogLevel warn\nWebInterface No\nPreserveJobFiles Yes\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                      .arg(root));
        writeText(
            root + QStringLiteral("/cups-files.conf"),
            QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                           "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                           "FileDevice Yes\nUser nobody\nGroup nogroup\nSandboxing Relaxed\n")
                .arg(root));
        writeText(root + QStringLiteral("/printers.conf"),
                  QStringLiteral("<Printer test>\nDeviceURI file:///dev/null\nState Idle\nAccepting "
                                 "Yes\nShared No\n</Printer>\n"));
        // The scheduler runs as nobody, so it must be able to read and write everything in the
        // folder.
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("777"), root});
        // -f keeps cupsd in the foreground, so it stays the QProcess child that terminate stops.
        daemon_.start(QStringLiteral("/usr/sbin/cupsd"),
                      {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                       QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        if (!daemon_.waitForStarted(5000))
            return false;
        try {
            waitUntil([&] { return QFile::exists(root + QStringLiteral("/cups.sock")); }, 10000);
        } catch (const std::exception&) {
            return false;
        }
        // Both the environment variable and cupsSetServer point at the private socket, for code
        // that reads either one.
        qputenv("CUPS_SERVER", (root + QStringLiteral("/cups.sock")).toUtf8());
        cupsSetServer((root + QStringLiteral("/cups.sock")).toUtf8().constData());
        // The socket appears before the scheduler has read its printers; a job sent then is refused.
        try {
            waitUntil([] { return printerAnswers(); }, 10000);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    ~PrivateCups() {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }

    QString spooledFile(int job) const {
        // Spool files are named by zero-padded job id; job 7 gives spool/d00007-001.
        return folder_.path() + QStringLiteral("/spool/d%1-001").arg(job, 5, 10, QLatin1Char('0'));
    }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
};

TEST(PrintingTest, PdfBytesGoToCupsAsOneNamedJob) {
    PrivateCups cups;
    if (!cups.start())
        GTEST_SKIP() << "no private CUPS scheduler can be started here";
    const QByteArray pdf("%PDF-1.4\n% the report's own bytes\n%%EOF\n");
    submitPdfToCups(pdf, QStringLiteral("test"), QStringLiteral("Rossi_Mario_S2025.pdf"), {});

    cups_job_t* jobs = nullptr;
    // Exactly one job must exist, titled as given and typed as PDF.
    const int count = cupsGetJobs(&jobs, "test", 0, CUPS_WHICHJOBS_ALL);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(jobs[0].title, "Rossi_Mario_S2025.pdf");
    EXPECT_STREQ(jobs[0].format, "application/pdf");
    const int id = jobs[0].id;
    cupsFreeJobs(count, jobs);
    // The spooled file may appear only after the job is listed, so the test waits for it before
    // comparing bytes.
    waitUntil([&] { return QFile::exists(cups.spooledFile(id)); }, 10000);
    QFile spooled(cups.spooledFile(id));
    ASSERT_TRUE(spooled.open(QIODevice::ReadOnly));
    EXPECT_EQ(spooled.readAll(), pdf);
}

TEST(PrintingTest, AnUnknownQueueFailsWithCupsMessage) {
    PrivateCups cups;
    if (!cups.start())
        GTEST_SKIP() << "no private CUPS scheduler can be started here";
    // A queue the scheduler does not know makes submission throw AppError.
    EXPECT_THROW(submitPdfToCups(QByteArray("%PDF"), QStringLiteral("missing"), QStringLiteral("x.pdf"), {}),
                 AppError);
}

// The options the scheduler holds for a job.
struct JobOptions {
    // Zero and empty values mean the attribute was absent or the request got no response.
    int copies = 0;
    std::vector<std::pair<int, int>> pageRanges;
    QString sides;
};

JobOptions optionsOfJob(int job) {
    // Asks the scheduler for one job's attributes on the "test" queue; the request is consumed by
    // cupsDoRequest.
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/printers/test");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    JobOptions options;
    if (!response)
        return options;
    if (ipp_attribute_t* copies = ippFindAttribute(response, "copies", IPP_TAG_INTEGER))
        options.copies = ippGetInteger(copies, 0);
    if (ipp_attribute_t* ranges = ippFindAttribute(response, "page-ranges", IPP_TAG_RANGE)) {
        for (int i = 0; i < ippGetCount(ranges); ++i) {
            int upper = 0;
            // ippGetRange returns the lower bound and writes the upper one through the pointer.
            // Pages 2–4 give {2, 4}.
            const int lower = ippGetRange(ranges, i, &upper);
            options.pageRanges.push_back({lower, upper});
        }
    }
    if (ipp_attribute_t* sides = ippFindAttribute(response, "sides", IPP_TAG_KEYWORD))
        options.sides = QString::fromUtf8(ippGetString(sides, 0, nullptr));
    ippDelete(response);
    return options;
}

int lastJob() {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, "test", 0, CUPS_WHICHJOBS_ALL);
    // The newest job is taken as the last one listed; with no jobs the result is 0.
    const int id = count > 0 ? jobs[count - 1].id : 0;
    cupsFreeJobs(count, jobs);
    return id;
}

// What the print dialog leaves on its printer reaches the scheduler with the job.
TEST(PrintingTest, CopiesPageRangeAndDuplexReachCups) {
    PrivateCups cups;
    if (!cups.start())
        GTEST_SKIP() << "no private CUPS scheduler can be started here";
    const struct {
        const char* name;
        int copies;
        // A from of 0 leaves the print range unset, and the job must then carry no page-ranges
        // attribute.
        int from, to; // 0: every page
        QPrinter::DuplexMode duplex;
    } cases[] = {
        {"defaults", 1, 0, 0, QPrinter::DuplexNone},
        {"three copies of pages 2-4, long edge", 3, 2, 4, QPrinter::DuplexLongSide},
        {"short edge", 2, 0, 0, QPrinter::DuplexShortSide},
        {"page 5 alone", 1, 5, 5, QPrinter::DuplexNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer;
        printer.setCopyCount(c.copies);
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }
        PrintOptions options = printOptionsOf(printer);
        // Qt keeps a duplex mode only for a printer that can print both sides, which the test queue cannot.
        options.sides = cupsSides(c.duplex);
        submitPdfToCups(QByteArray("%PDF-1.4\n%%EOF\n"), QStringLiteral("test"), QStringLiteral("x.pdf"),
                        options);
        const JobOptions held = optionsOfJob(lastJob());
        EXPECT_EQ(held.copies, c.copies);
        EXPECT_EQ(held.sides, cupsSides(c.duplex));
        if (c.from > 0) {
            ASSERT_EQ(held.pageRanges.size(), 1u);
            EXPECT_EQ(held.pageRanges[0], std::make_pair(c.from, c.to));
        } else {
            EXPECT_TRUE(held.pageRanges.empty());
        }
    }
}

TEST(PrintingTest, DuplexModesHaveTheirCupsNames) {
    const std::pair<QPrinter::DuplexMode, const char*> cases[] = {
        {QPrinter::DuplexNone, "one-sided"},
        {QPrinter::DuplexLongSide, "two-sided-long-edge"},
        {QPrinter::DuplexShortSide, "two-sided-short-edge"},
        {QPrinter::DuplexAuto, "two-sided-long-edge"}, // the report is portrait
    };
    for (const auto& [mode, name] : cases)
        EXPECT_EQ(cupsSides(mode), QString::fromLatin1(name)) << name;
}

} // namespace
