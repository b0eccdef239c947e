/*
 * Shows the tags an automatic lookup proposes for the listed files and writes them on OK.
 * Form_Load adds one row for each result whose Comment names a live file, keeps each proposal that
 * has an artist in m_proposals under the file's ID, and shows its values formatted as they will be
 * saved. cmdOK_Click walks the rows back through their IDs, writes every non-blank value into its
 * file, formats the tag and then runs the caller's row update. Cancel, Escape and closing the
 * window write nothing.
 */
#include "lookup/ui/frmautolookup.h"

#include "core/files/mp3file.h"
#include "core/langtable.h"
#include "grid/apilist.h"
#include "lookup/autolookupresults.h"
#include "lookup/ui/lookuprows.h"
#include "platform/gui/windowlook.h"
#include "platform/numeric.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kRowHeight = 18;

struct ColumnSpec
{
    int width;
    bool fixed;
    int item; // TagItem written from the column on OK; -1 none
};
// Column 0 takes no value; columns 1 to 6 carry the items listed. Form_Load and cmdOK_Click both
// read this table by column index, so it and the seven header texts must stay in step.
constexpr ColumnSpec kColumns[7] = {
    {240, false, -1}, {140, false, 0}, {140, false, 1}, {140, false, 2},
    {40, true, 3},    {50, true, 4},   {50, false, 6},
};
// The genre column is filled and written like the others, but Form_Load hides it.
constexpr int kGenreColumn = 6;

// The live file a Comment names, or nullptr: the Comment is the file's FileList index.
clsMP3File *fileOfComment(const QString &comment)
{
    // A Comment that is not a number names no file, and a deleted file is passed over like a
    // missing one.
    if (!numeric::isNumeric(comment))
        return nullptr;
    clsMP3File *file = listedFile(ToLong(comment));
    return file && !file->bDeleted ? file : nullptr;
}

} // namespace

frmAutoLookup::frmAutoLookup(const AutoLookupResults &results,
                             std::function<void()> updateSelectedRows, QWidget *parent)
    : QDialog(parent),
      lblInfo(new QLabel(this)),
      lstPreview(Gridlet::CreateAPIList(this)),
      cmdOK(new QPushButton(this)),
      cmdCancel(new QPushButton(this)),
      m_updateSelectedRows(std::move(updateSelectedRows))
{
    setObjectName(QStringLiteral("frmAutoLookup"));
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lstPreview->setObjectName(QStringLiteral("lstPreview"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setWordWrap(true);

    windowlook::setBackground(this);
    // Wide enough for the visible columns without a scroll bar.
    setFixedSize(windowlook::size(12000, 6600));
    lblInfo->setGeometry(windowlook::rect(120, 120, 11760, 480));
    lstPreview->setGeometry(windowlook::rect(120, 660, 11760, 5160));
    cmdOK->setGeometry(windowlook::rect(9000, 6000, 1320, 420));
    cmdCancel->setGeometry(windowlook::rect(10560, 6000, 1320, 420));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The Delete key removes no row: each row stands for its file.
    connect(lstPreview, &APIList::QueryDelete, this, [](bool &Cancel) { Cancel = true; });
    Form_Load(results);
}

void frmAutoLookup::Form_Load(const AutoLookupResults &results)
{
    setWindowTitle(GetLangText(1, 0, 0));
    lblInfo->setText(GetLangText(1, 0, 1));
    cmdOK->setText(GetLangText(1, 0, 2));
    cmdCancel->setText(GetLangText(1, 0, 3));

    lstPreview->setRowHeight(kRowHeight);
    for (int c = 0; c < 7; ++c)
        addPreviewColumn(*lstPreview, GetLangText(1, 1, c), kColumns[c].width, kColumns[c].fixed);
    APIColumn genre = lstPreview->GetColumn(kGenreColumn);
    genre.Visible = false;
    lstPreview->SetColumn(kGenreColumn, genre);
    lstPreview->setSelectAble(false);

    // Only as many records are read as both Count and the list hold: Count 5 with 3 records reads
    // 3.
    const qint32 count = qMin<qint32>(results.Count, qint32(results.Records.size()));
    for (qint32 i = 0; i < count; ++i) {
        const TagRecord &entry = results.Records.at(i);
        const clsMP3File *file = fileOfComment(entry.Comment);
        if (!file)
            continue;
        const qint32 r = addFileRow(*lstPreview, *file);
        // A negative row from addFileRow stops the filling, and the results after it get no row.
        if (r < 0)
            break;
        // A record without an artist keeps the row as addFileRow filled it and gets no proposal,
        // so OK leaves that file alone.
        if (!entry.Artist.isEmpty()) {
            m_proposals.insert(file->ID, entry);
            // As the file keeps each value after OK; one that OK leaves alone shows as it came.
            const TagRecord formatted = FormattedTagRecord(entry, false);
            APIRow row = lstPreview->GetRow(r);
            for (int c = 1; c <= 6 && c < row.Cells.size(); ++c) {
                const QString value = GetRecordItem(entry, kColumns[c].item);
                row.Cells[c].Caption = numeric::trimBlanks(value).isEmpty()
                                           ? value
                                           : GetRecordItem(formatted, kColumns[c].item);
            }
            lstPreview->SetRow(r, row);
        }
    }
    lstPreview->Sort(true, 1, 2, 4);
    lstPreview->Repaint();
}

void frmAutoLookup::cmdOK_Click()
{
    for (qint32 i = 0; i < lstPreview->RowCount(); ++i) {
        // Rows are matched through their IDs, so the sort in Form_Load does not change which
        // proposal a file gets.
        const auto proposal = m_proposals.constFind(lstPreview->RowID(i));
        // A proposal also needs a title: one without a title is shown but never written.
        if (proposal == m_proposals.cend() || proposal->Artist.isEmpty() || proposal->Title.isEmpty())
            continue;
        // The file is looked up again at OK time, and one no longer listed is skipped.
        clsMP3File *listed = listedFile(lstPreview->RowID(i));
        if (!listed)
            continue;
        clsMP3File &file = *listed;
        file.DataSource = DataSource::Lookup;
        for (int c = 1; c <= 6; ++c) {
            const QString value = GetRecordItem(*proposal, kColumns[c].item);
            // An empty proposal never erases what the file has.
            if (!numeric::trimBlanks(value).isEmpty())
                file.SetParsedTagItem(kColumns[c].item, value);
        }
        // The tag is formatted once, after all six items are set.
        file.FormatTag(false);
    }
    // The update is optional and runs once, after every file is written and before the dialog
    // closes.
    if (m_updateSelectedRows)
        m_updateSelectedRows();
    done(QDialog::Accepted);
}

void frmAutoLookup::cmdCancel_Click()
{
    done(QDialog::Rejected);
}

void frmAutoLookup::reject()
{
    // Escape and closing the window take the Cancel path, so no file is changed.
    cmdCancel_Click();
}
