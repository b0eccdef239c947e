// An album folder named with digits, through the main window: the add job reads no disc from
// "1-800-Nowhere", and where the user sets that album in the tag editor the tag job writes
// no disc and makes no disc level for it.  Judged on disk, the tags read back with mutagen.
#include "core/files/filelist.h"
#include "core/langtable.h"
#include "core/settings.h"
#include "support/id3fixtures.h"
#include "support/mutagenframes.h"
#include "support/tempdir.h"
#include "ui/frmedit.h"
#include "windowsfixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs act on the tag editor once its modal loop runs.
class WhenEditorShown
{
public:
    explicit WhenEditorShown(std::function<void(frmEdit &)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *editor = qobject_cast<frmEdit *>(w);
                if (editor && editor->isVisible()) {
                    m_timer.stop();
                    ++m_seen;
                    m_act(*editor);
                    return;
                }
            }
        });
        m_timer.start();
    }
    int seen() const { return m_seen; }

private:
    std::function<void(frmEdit &)> m_act;
    QTimer m_timer;
    int m_seen = 0;
};

using NumberNamesJourney = ProgramWindowTest;

TEST_F(NumberNamesJourney, AnAlbumOfDigitsSetInTheEditorGetsNoDiscFromThem)
{
    for (const char *name : {"01 - Dial Tone", "02 - Switchboard"}) {
        const QString path =
            m_dir.file(QStringLiteral("in/Library/Nine Lives Club/1-800-Nowhere/%1.mp3").arg(QString::fromUtf8(name)));
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(testsupport::writeFile(path, id3fixtures::fakeAudio(4000)));
    }
    addTree("in/Library");
    ASSERT_EQ(FileCount, 2);
    for (qint32 i = 0; i < FileCount; ++i)
        EXPECT_EQ(FileList[size_t(i)]->GetTagItem(TagSource::FormattedResult, TagItem::DiscNr), QString());

    selectAll();
    WhenEditorShown edit([](frmEdit &dlg) {
        static_cast<QLineEdit *>(dlg.txtTag[1])->setText(QStringLiteral("1-800-Nowhere"));
        dlg.cmdOK->click();
    });
    m_window->mnuEdit_Click();
    ASSERT_EQ(edit.seen(), 1);

    FolderNaming.Mode = 2;
    FolderNaming.BaseFolder = m_dir.file("out");
    PreviewBeforeTag = false;
    // The question before a tag job without a preview.
    m_boxes.setNextAnswer(dialogs::Yes);
    m_window->mnuTagAll_Click();

    QStringList written;
    for (QDirIterator it(m_dir.file("out"), {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        written << it.next();
    written.sort();
    ASSERT_EQ(written.size(), 2);
    const QString folder = m_dir.file("out") + QStringLiteral("/Nine Lives Club/1-800-Nowhere/");
    EXPECT_EQ(written.first().toStdString(),
              (folder + QStringLiteral("Nine Lives Club - 1-800-Nowhere - 01 - Dial Tone.mp3")).toStdString());
    QString error;
    const QList<QJsonObject> read = mutagenframes::readFrames(written, &error);
    if (read.isEmpty())
        GTEST_SKIP() << "needs mutagen: " << error.toStdString();
    ASSERT_EQ(read.size(), 2);
    for (const QJsonObject &r : read) {
        EXPECT_EQ(mutagenframes::json(r.value("TALB")), mutagenframes::json(mutagenframes::texts({"1-800-Nowhere"})));
        EXPECT_EQ(mutagenframes::json(r.value("TPOS")), mutagenframes::json(QJsonValue()));
    }
}

} // namespace
