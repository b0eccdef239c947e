// Contributing tag data: "cb.dat" read as the format says, the posts' bodies as the local
// endpoint records them, the window's progress and messages, and what is left of the file.
#include "tests/lookup/onlinefixture.h"

#include "core/langtable.h"
#include "lookup/contribution.h"
#include "lookup/ui/frmcontribute.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <csignal>
#include <sys/resource.h>

namespace {

const char *kPath = "/contrib.php";

// Three records in Windows-1252 with CR LF line ends; the second has no "2a", the third a
// value with a slash, blanks, an ampersand and an é.
const QByteArray kFirst = "[f]\r\nfn=01 One.mp3\r\n1a=Band\r\n1b=First\r\n1c=One\r\n1d=1\r\n"
                          "1e=1999\r\n2a=Band\r\n2b=First\r\nca=Band\r\ncc=One\r\n";
const QByteArray kSecond = "[f]\r\nfn=02 Two.mp3\r\n2b=First\r\n2c=Two\r\ncd=2\r\n";
const QByteArray kThird = "[f]\r\nfn=03.mp3\r\nca=AC/DC & Caf\xE9 Band\r\ncb=a=b\r\n";

class ContributionTest : public OnlineFixture
{
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        ASSERT_TRUE(LoadLanguageFile());
        onlineHosts().contribution = server.hostPort();
        m_file = m_dir.file(QStringLiteral("cb.dat"));
    }

    void writeCb(const QByteArray &bytes)
    {
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readCb() const
    {
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Answers "ok" or "no" to the posts in turn (a route per post, switched as they come).
    void answer(const QList<QByteArray> &replies)
    {
        m_replies = replies;
        server.route(kPath, 200, m_replies.value(0));
    }
    // The next post gets the next scripted answer.
    void nextAnswer()
    {
        const int done = int(server.countRequests(kPath));
        if (done < m_replies.size())
            server.route(kPath, 200, m_replies.at(done));
    }
    std::unique_ptr<frmContribute> open()
    {
        auto dlg = std::make_unique<frmContribute>(nullptr, m_file, &m_random);
        QObject::connect(dlg->progBar, &QProgressBar::valueChanged, [this](int v) {
            m_progress << v;
            nextAnswer();
        });
        dlg->show();
        return dlg;
    }
    QStringList bodies() const
    {
        QStringList out;
        for (const auto &r : server.requests())
            out << QString::fromLatin1(r.body);
        return out;
    }

    testsupport::TempDir m_dir;
    testsupport::ScriptedDialogs m_boxes;
    dialogs::ScopedDialogs m_scope{m_boxes};
    QRandomGenerator m_random{42};
    QString m_file;
    QList<QByteArray> m_replies;
    QList<int> m_progress;
};

TEST_F(ContributionTest, FileIsReadAsKeyValueLinesPerRecord)
{
    const QByteArray bytes = "junk=before\n[f]\nfn=a.mp3\n1a=First\n1a = Second value \n"
                             "xx=unknown\nno equals sign\n\n  [f]  \nfn=b=c.mp3\r\n2e=2001\r\n";
    const QList<ContribRecord> records = ParseContribFile(bytes);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].FileName, "a.mp3");
    // The last of a key given twice; the key is compared exactly ("1a " is another key).
    EXPECT_EQ(records[0].Tags[0].Artist, "First");
    EXPECT_EQ(records[1].FileName, "b=c.mp3");
    EXPECT_EQ(records[1].Tags[1].Year, "2001");
    EXPECT_TRUE(records[0].Raw.startsWith("[f]\n"));
    EXPECT_EQ(records[1].Raw, "  [f]  \nfn=b=c.mp3\r\n2e=2001\r\n");

    QString key = "k", value = "v";
    SplitKeyValue("   ", key, value);
    EXPECT_EQ(key + value, "kv");
    SplitKeyValue("  a = b = c  ", key, value);
    EXPECT_EQ(key, "a ");
    EXPECT_EQ(value, " b = c");
}

TEST_F(ContributionTest, CheckNumbersHaveTheirLengthsAndFollowEachOther)
{
    QRandomGenerator random(7);
    for (int i = 0; i < 1000; ++i) {
        const int ka = drawContributionKey(random);
        EXPECT_GE(ka, 100);
        EXPECT_LE(ka, 9999);
        const int kb = contributionCheckNumber(ka);
        EXPECT_GE(kb, 0);
        EXPECT_LE(kb, 999);
    }
}

TEST_F(ContributionTest, BodiesAreSentAsRecordedWithProgress)
{
    writeCb(kFirst + kSecond + kThird);
    answer({"ok", "ok", " ok "});
    auto dlg = open();
    QTest::mouseClick(dlg->cmdSend, Qt::LeftButton);
    EXPECT_EQ(m_progress, (QList<int>{0, 33, 67, 100}));
    ASSERT_EQ(server.countRequests(kPath), 3);
    for (const auto &r : server.requests()) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.header("content-type"), "application/x-www-form-urlencoded");
    }
    const QStringList b = bodies();
    for (const QString &body : b) {
        const QUrlQuery q(body);
        const int ka = q.queryItemValue("ka").toInt();
        EXPECT_EQ(q.queryItemValue("kb").toInt(), contributionCheckNumber(ka));
    }
    const auto tail = [](const QString &body) { return body.mid(body.indexOf("&fn=")); };
    EXPECT_EQ(tail(b[0]), "&fn=01%20One%2Emp3&1a=Band&1b=First&1c=One&1d=1&1e=1999&2a=Band"
                          "&2b=First&2c=&2d=&2e=&ca=Band&cb=&cc=One&cd=&ce=");
    EXPECT_TRUE(tail(b[1]).contains("&1e=&2a=&2b=First&2c=Two&2d=&2e=&ca=&cb=&cc=&cd=2&ce="));
    EXPECT_TRUE(tail(b[2]).contains("&ca=AC%2FDC%20%26%20Caf%E9%20Band&cb=a%3Db&cc="));
    // Everything accepted: the file is gone and the window closes without a word.
    EXPECT_FALSE(QFile::exists(m_file));
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(m_boxes.texts().isEmpty());
}

TEST_F(ContributionTest, ARefusedRecordStaysInTheFileAlone)
{
    writeCb(kFirst + kSecond + kThird);
    answer({"ok", "refused", "ok"});
    auto dlg = open();
    QTest::mouseClick(dlg->cmdSend, Qt::LeftButton);
    EXPECT_EQ(server.countRequests(kPath), 3);
    EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(20, 0, 7)});
    EXPECT_EQ(readCb(), kSecond);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FALSE(dlg->isVisible());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"cb.dat"});
}

TEST_F(ContributionTest, AllRefusedLeavesTheFileAndTheWindow)
{
    writeCb(kFirst + kSecond);
    answer({"no", "error"});
    auto dlg = open();
    QTest::mouseClick(dlg->cmdSend, Qt::LeftButton);
    EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(20, 0, 7)});
    EXPECT_EQ(readCb(), kFirst + kSecond);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->cmdSend->isEnabled());
    EXPECT_FALSE(dlg->progBar->isVisible());
}

TEST_F(ContributionTest, NothingToSendOrUnreadableSendsNothing)
{
    for (const QByteArray &content : {QByteArray("<none>"), QByteArray("fn=a.mp3\n1a=x\n")}) {
        QFile::remove(m_file);
        if (content != "<none>")
            writeCb(content);
        m_boxes.clear();
        auto dlg = open();
        QTest::mouseClick(dlg->cmdSend, Qt::LeftButton);
        EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(20, 0, 8)});
        EXPECT_TRUE(dlg->cmdSend->isEnabled());
        EXPECT_TRUE(dlg->isVisible());
    }
    // A "file" that cannot be read: nothing sent, left alone.
    QFile::remove(m_file);
    ASSERT_TRUE(QDir().mkdir(m_file));
    m_boxes.clear();
    auto dlg = open();
    QTest::mouseClick(dlg->cmdSend, Qt::LeftButton);
    EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(20, 0, 7)});
    EXPECT_TRUE(QFileInfo(m_file).isDir());
    EXPECT_EQ(server.countRequests(kPath), 0);
}

TEST_F(ContributionTest, APostWithoutReplyEndsTheRun)
{
    writeCb(kFirst + kSecond + kThird);
    m_replies = {"ok"};
    server.route(kPath, 200, "ok");
    auto dlg = open();
    // From the second post on the endpoint drops the connection.
    QObject::connect(dlg->progBar, &QProgressBar::valueChanged, [this](int v) {
        if (v > 0) {
            testsupport::HttpRoute drop;
            drop.closeAtOnce = true;
            server.route(kPath, drop);
        }
    });
    QTest::mouseClick(dlg->cmdSend, Qt::LeftButton);
    EXPECT_EQ(m_progress, (QList<int>{0, 33, 67}));
    EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(20, 0, 7)});
    EXPECT_EQ(readCb(), kSecond + kThird);
}

TEST_F(ContributionTest, TheCloseBoxDuringTheUploadStopsIt)
{
    writeCb(kFirst + kSecond + kThird);
    server.route(kPath, 200, "ok");
    auto dlg = open();
    bool armed = false;
    QObject::connect(dlg->progBar, &QProgressBar::valueChanged, [this, &dlg, &armed](int v) {
        if (v == 0 || armed)
            return;
        armed = true;
        testsupport::HttpRoute hang;
        hang.hang = true;
        server.route(kPath, hang);
        server.onceRequested(2, kPath, dlg.get(), [&dlg] { dlg->close(); });
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(dlg->cmdSend, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(server.countRequests(kPath), 2);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(m_boxes.texts().isEmpty());
    EXPECT_EQ(readCb(), kSecond + kThird);
}

// The disk fills while the records left over are written back: the file keeps every record it
// had (none was lost to a write cut short) and the window says the file could not be updated.
TEST_F(ContributionTest, AFullDiskLeavesTheFileWhole)
{
    writeCb(kFirst + kSecond + kThird);
    answer({"ok", "no", "no"});
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ContributionSender sender(&m_random);
    // Past the last post, every write beyond 40 bytes fails (a file-size limit holds for root).
    const ContributionSender::Result result = sender.Send(
        m_file,
        [this, saved](int percent) {
            nextAnswer();
            if (percent == 100) {
                struct rlimit small = saved;
                small.rlim_cur = 40;
                setrlimit(RLIMIT_FSIZE, &small);
            }
        },
        nullptr);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result.accepted, 1);
    EXPECT_TRUE(result.fileError);
    EXPECT_EQ(readCb(), kFirst + kSecond + kThird);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"cb.dat"});
}

// Records added to the file by another program while the posts ran are not lost when the
// accepted ones are taken out, nor when every record read was accepted.
TEST_F(ContributionTest, RecordsAddedDuringTheUploadStay)
{
    const QByteArray added = "[f]\r\nfn=04 Four.mp3\r\n1a=Late\r\n";
    for (const bool allAccepted : {false, true}) {
        SCOPED_TRACE(allAccepted);
        server.clearRequests();
        writeCb(kFirst + kSecond);
        answer({"ok", allAccepted ? "ok" : "no"});
        ContributionSender sender(&m_random);
        const ContributionSender::Result result = sender.Send(
            m_file,
            [this, &added](int percent) {
                nextAnswer();
                if (percent == 50) {
                    QFile f(m_file);
                    ASSERT_TRUE(f.open(QIODevice::Append));
                    f.write(added);
                }
            },
            nullptr);
        EXPECT_FALSE(result.fileError);
        EXPECT_EQ(readCb(), allAccepted ? added : kSecond + added);
    }
}

// A file replaced by something else during the upload is left as it now is: the accepted
// records cannot be told apart in it, and the window says the file could not be updated.
TEST_F(ContributionTest, AFileRewrittenDuringTheUploadIsLeftAlone)
{
    const QByteArray other = "[f]\r\nfn=09 Other.mp3\r\n";
    writeCb(kFirst + kSecond);
    answer({"ok", "no"});
    ContributionSender sender(&m_random);
    const ContributionSender::Result result = sender.Send(
        m_file,
        [this, &other](int percent) {
            nextAnswer();
            if (percent == 50)
                writeCb(other);
        },
        nullptr);
    EXPECT_EQ(result.accepted, 1);
    EXPECT_TRUE(result.fileError);
    EXPECT_EQ(readCb(), other);
}

// Everything was accepted but the file could not be updated: the window says so, rather than
// that some data was not sent.
TEST_F(ContributionTest, AFileThatCannotBeUpdatedIsToldAsSuch)
{
    writeCb(kFirst + kSecond);
    answer({"ok", "ok"});
    auto dlg = open();
    QObject::connect(dlg->progBar, &QProgressBar::valueChanged, [this](int v) {
        if (v == 50)
            writeCb(kThird);
    });
    QTest::mouseClick(dlg->cmdSend, Qt::LeftButton);
    EXPECT_EQ(server.countRequests(kPath), 2);
    EXPECT_EQ(m_boxes.texts(), QStringList{GetLangText(20, 0, 9)});
    EXPECT_EQ(readCb(), kThird);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

} // namespace
