/*
 * Loads the text table from a file whose first line holds a checksum and whose other lines hold
 * section, group, index and an encoded text, then answers lookups by those three numbers. Entries
 * are appended to LangTable as each line is read, before the checksum is compared.
 */
#include "core/langtable.h"

#include "platform/ansi.h"
#include "platform/numeric.h"
#include "platform/paths.h"

#include <QFile>

QList<LangEntry> LangTable;

QString DecodeLangText(QStringView stored, bool *ok)
{
    QString text;
    text.reserve(stored.size());
    bool good = true;
    // Reads the stored text from its end, so the last stored character comes first; stored codes
    // 99 and 98 give the text codes 97 and 98.
    for (qsizetype i = stored.size() - 1; i >= 0; --i) {
        const int code = ansi::fromUnicode(stored[i]);
        // Code 0, or a character with no ANSI code, fails the whole text, and an empty string
        // comes back.
        if (code <= 0) {
            good = false;
            break;
        }
        text += ansi::toUnicode(static_cast<unsigned char>(code - 1));
    }
    if (ok)
        *ok = good;
    return good ? text : QString();
}

bool LoadLanguageFile()
{
    return LoadLanguageFileFrom(paths::programFile(QStringLiteral("speech.dat")));
}

bool LoadLanguageFileFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    if (bytes.isEmpty())
        return false; // not even the checksum line

    QStringList lines = ansi::decode(bytes).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // ToLong gives 0 for a first line that is not numeric.
    const qint64 expected = ToLong(lines.first());
    qint64 sum = 0;
    // Blank lines are skipped. A line with fewer than three blanks, a non-numeric field or an
    // undecodable text fails the whole load and leaves the entries of earlier lines in LangTable.
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        if (numeric::trimBlanks(line).isEmpty())
            continue;
        // Only the first three blanks separate fields; the stored text keeps its own blanks.
        qsizetype cut[3];
        qsizetype from = 0;
        for (qsizetype &c : cut) {
            c = line.indexOf(u' ', from);
            if (c < 0)
                return false;
            from = c + 1;
        }
        const QStringView view(line);
        const QStringView fields[3] = {view.left(cut[0]), view.mid(cut[0] + 1, cut[1] - cut[0] - 1),
                                       view.mid(cut[1] + 1, cut[2] - cut[1] - 1)};
        for (QStringView f : fields) {
            if (!numeric::isNumeric(f))
                return false;
        }
        bool ok = false;
        const QString text = DecodeLangText(view.mid(cut[2] + 1), &ok);
        if (!ok)
            return false;
        LangTable.append({ToLong(fields[0]), ToLong(fields[1]), ToLong(fields[2]), text});
        // The checksum is the sum of the decoded texts' lengths, so a file whose first line is not
        // numeric loads only when all its texts are empty.
        sum += text.size();
    }
    return sum == expected;
}

QString GetLangText(int section, int group, int index)
{
    // A linear scan in file order, so a repeated triple answers with its first text.
    for (const LangEntry &e : std::as_const(LangTable)) {
        if (e.Section == section && e.Group == group && e.Index == index)
            return e.Text;
    }
    return QString();
}

QString GetLookupSourceName(int bit)
{
    switch (bit) {
    case 1:
        return GetLangText(18, 3, 0);
    case 2:
        return GetLangText(18, 3, 1);
    case 4:
        return GetLangText(18, 3, 2);
    case 8:
        return GetLangText(18, 3, 4);
    case 16:
        return GetLangText(18, 3, 3);
    default:
        return QString();
    }
}
