#include "lookup/contribution.h"

#include "core/textitems.h"
#include "lookup/clsinternet.h"
#include "lookup/onlinehosts.h"
#include "platform/ansi.h"
#include "platform/numeric.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

// The check pair as the endpoint expects it: ka in [kKeyLow, kKeyLow + kKeySpan),
// kb = ((ka + kCheckAdd) * kCheckFactor) mod kCheckModulus.
constexpr int kKeyLow = 100;
constexpr int kKeySpan = 9900;
constexpr int kCheckAdd = 7919;
constexpr int kCheckFactor = 31;
constexpr int kCheckModulus = 997;

constexpr int kTimeOut = 10;

// Tag set prefixes in record order, and the item letters a to e.
constexpr char kSets[3] = {'1', '2', 'c'};
constexpr char kLetters[5] = {'a', 'b', 'c', 'd', 'e'};

// The items of a set by letter.
constexpr QString TagRecord::*kItems[5] = {&TagRecord::Artist, &TagRecord::Album,
                                           &TagRecord::Title, &TagRecord::Track,
                                           &TagRecord::Year};

// The whole file; false when it cannot be opened or read to its end.
bool readWhole(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

} // namespace

void SplitKeyValue(const QString &line, QString &key, QString &value)
{
    const QString trimmed = numeric::trimBlanks(line);
    if (trimmed.isEmpty())
        return;
    const qsizetype eq = trimmed.indexOf(u'=');
    if (eq < 0)
        return;
    key = trimmed.left(eq);
    value = trimmed.mid(eq + 1);
}

QList<ContribRecord> ParseContribFile(const QByteArray &bytes)
{
    QList<ContribRecord> records;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        QByteArray raw = bytes.mid(start, next - start);
        start = next;
        QByteArray lineBytes = raw;
        while (lineBytes.endsWith('\n') || lineBytes.endsWith('\r'))
            lineBytes.chop(1);
        const QString line = numeric::trimBlanks(ansi::decode(lineBytes));
        if (line == QLatin1String("[f]")) {
            records.append(ContribRecord());
            records.last().Raw = raw;
            continue;
        }
        if (records.isEmpty())
            continue;
        ContribRecord &record = records.last();
        record.Raw += raw;
        QString key;
        QString value;
        SplitKeyValue(line, key, value);
        if (key == QLatin1String("fn")) {
            record.FileName = value;
            continue;
        }
        if (key.size() != 2)
            continue;
        for (int set = 0; set < 3; ++set) {
            for (int letter = 0; letter < 5; ++letter) {
                if (key.at(0) == QLatin1Char(kSets[set]) && key.at(1) == QLatin1Char(kLetters[letter]))
                    record.Tags[size_t(set)].*kItems[letter] = value;
            }
        }
    }
    return records;
}

int contributionCheckNumber(int ka)
{
    return int((qint64(ka) + kCheckAdd) * kCheckFactor % kCheckModulus);
}

int drawContributionKey(QRandomGenerator &random)
{
    return kKeyLow + int(random.bounded(kKeySpan));
}

QString ContribBody(const ContribRecord &record, int ka, int kb)
{
    QString body = QStringLiteral("ka=") + QString::number(ka) + QStringLiteral("&kb=")
                   + QString::number(kb) + QStringLiteral("&fn=")
                   + clsInternet::urlEscape(record.FileName);
    for (int set = 0; set < 3; ++set) {
        for (int letter = 0; letter < 5; ++letter) {
            const char key[] = {'&', kSets[set], kLetters[letter], '=', '\0'};
            body += QLatin1String(key)
                    + clsInternet::urlEscape(record.Tags[size_t(set)].*kItems[letter]);
        }
    }
    return body;
}

QString contributionUrl()
{
    return QStringLiteral("http://") + onlineHosts().contribution + QStringLiteral("/contrib.php");
}

ContributionSender::Result ContributionSender::Send(const QString &path,
                                                    const std::function<void(int)> &progress,
                                                    const std::function<bool()> &cancelled)
{
    Result result;
    if (!QFile::exists(path))
        return result;
    QByteArray bytes;
    if (!readWhole(path, bytes)) {
        result.outcome = Outcome::ReadError;
        return result;
    }
    const QList<ContribRecord> records = ParseContribFile(bytes);
    result.total = int(records.size());
    if (records.isEmpty())
        return result;
    result.outcome = Outcome::Done;

    QRandomGenerator &random = m_random ? *m_random : *QRandomGenerator::global();
    QList<bool> accepted(records.size(), false);
    for (qsizetype k = 0; k < records.size(); ++k) {
        if ((cancelled && cancelled()) || !InternetClient)
            break;
        const int ka = drawContributionKey(random);
        const QString reply = InternetClient->Request(contributionUrl(), false, kTimeOut,
                                                      QStringLiteral("POST"),
                                                      ContribBody(records.at(k), ka,
                                                                  contributionCheckNumber(ka)));
        if (numeric::trimBlanks(reply) == QLatin1String("ok")) {
            accepted[k] = true;
            ++result.accepted;
        }
        if (progress)
            progress(int(numeric::roundHalfEven(double(k + 1) * 100.0 / double(records.size()))));
        // No reply: the endpoint is not there; the rest would only wait out their time-outs.
        if (reply.isEmpty())
            break;
    }
    if (result.accepted == 0)
        return result;

    // The accepted records leave the file; the others stay for the next run.
    QByteArray rest;
    for (qsizetype k = 0; k < records.size(); ++k) {
        if (!accepted.at(k)) {
            rest += records.at(k).Raw;
            if (!rest.endsWith('\n'))
                rest += "\r\n";
        }
    }
    // The posts took a while: what another program added to the file meanwhile stays, and a
    // file that changed otherwise is left as it now is, since its accepted records can no
    // longer be told apart.
    QByteArray now;
    if (!readWhole(path, now) || !now.startsWith(bytes)) {
        result.fileError = true;
        return result;
    }
    rest += now.mid(bytes.size());
    if (rest.isEmpty()) {
        result.fileError = !QFile::remove(path);
        return result;
    }
    result.fileError = !textitems::saveFile(path, rest);
    return result;
}
