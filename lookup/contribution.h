// Contributing tag data: the records users collected in "cb.dat" (one per file: its name and
// three sets of artist, album, title, track and year) are posted one by one to our
// contribution endpoint.  The records the endpoint did not take stay in the file.
#pragma once

#include "core/tags/tagrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class QRandomGenerator;

struct ContribRecord
{
    QString FileName;
    // The sets "1", "2" and "c", in that order; only artist, album, title, track and year.
    std::array<TagRecord, 3> Tags;
    // The record's lines as the file held them, written back when it is not accepted.
    QByteArray Raw;
};

// Splits the trimmed line at its first "=": key before, value after (inner blanks and later
// "=" kept).  A line without "=" leaves key and value as they were.
void SplitKeyValue(const QString &line, QString &key, QString &value);

// Reads the file's bytes (Windows-1252).  "[f]" opens a record; other lines are key=value of
// the record opened last; unknown keys, lines without "=" and lines before the first "[f]"
// are ignored.  Line ends (LF, CR LF) are never part of a value.
QList<ContribRecord> ParseContribFile(const QByteArray &bytes);

// The check pair that lets the endpoint recognise our posts: ka has three or four digits,
// kb (one to three digits) follows from it.
int contributionCheckNumber(int ka);
int drawContributionKey(QRandomGenerator &random);

// The form body of one record, every value escaped except the check numbers.
QString ContribBody(const ContribRecord &record, int ka, int kb);

QString contributionUrl();

// Sends the records of a "cb.dat" and rewrites it.  No widgets: the window drives it.
class ContributionSender
{
public:
    enum class Outcome {
        NothingToSend,  // no file, or no record in it
        ReadError,      // the file could not be read: nothing sent, file left alone
        Done            // the run ended (all sent, some refused, stopped or cancelled)
    };

    struct Result
    {
        Outcome outcome = Outcome::NothingToSend;
        int total = 0;     // records in the file
        int accepted = 0;  // answered "ok"
        bool fileError = false;  // accepted records could not be taken out of the file
    };

    // random: where ka comes from (the shared generator unless a test gives its own).
    explicit ContributionSender(QRandomGenerator *random = nullptr) : m_random(random) {}

    // progress(percent) runs after every post; cancelled() is asked before each post.  A post
    // without a reply ends the run.  When anything was accepted the file is rewritten
    // atomically with the records that were not, and with what was added to it meanwhile
    // (removed when nothing is left); otherwise it stays as it was.  A file that changed
    // otherwise during the run, or a rewrite that fails, leaves it as it is (fileError).
    Result Send(const QString &path, const std::function<void(int)> &progress,
                const std::function<bool()> &cancelled);

private:
    QRandomGenerator *m_random;
};
