// Builds speech.dat from the UTF-8 text sources in data/speech/.
//
//   speechenc OUTPUT SOURCE...
//
// A source line is "section group index text"; blank lines and lines starting with '#' are
// skipped.  speech.dat holds a checksum line (the sum of the texts' lengths) and then one
// entry a line, the text stored backwards with each Windows-1252 code raised by one, lines
// ended by CR LF.  A text that cannot be stored so, or a triple given twice, stops the build
// with the file and line that hold it.
#include "platform/ansi.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>

namespace {

struct Entry {
    QString triple; // "s g i" as it will be written
    QString text;
    QString where;  // file:line
};

void fail(const QString &where, const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(why));
}

bool isInteger(QStringView s)
{
    qsizetype i = s.startsWith(u'-') ? 1 : 0;
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return false;
    }
    return true;
}

// Why a text cannot be stored, or "" when it can.
QString unstorable(const QString &text)
{
    for (QChar c : text) {
        const int code = ansi::fromUnicode(c);
        if (code < 0)
            return QStringLiteral("'%1' (U+%2) is not in Windows-1252")
                .arg(c)
                .arg(c.unicode(), 4, 16, QChar(u'0'));
        // Raised by one, a control character could become a line end; 255 has no successor.
        if (code < 32 || code == 255)
            return QStringLiteral("character code %1 cannot be stored").arg(code);
    }
    return QString();
}

bool readSource(const QString &path, QList<Entry> &entries, QHash<QString, QString> &seen)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(path, QStringLiteral("cannot be read"));
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString content = utf8.decode(file.readAll());
    if (utf8.hasError()) {
        fail(path, QStringLiteral("is not valid UTF-8"));
        return false;
    }
    const QStringList lines = content.split(u'\n');
    bool good = true;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString where = path + u':' + QString::number(n + 1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u' ');
        if (parts.size() < 4 || !isInteger(parts[0]) || !isInteger(parts[1]) || !isInteger(parts[2])) {
            fail(where, QStringLiteral("expected \"section group index text\""));
            good = false;
            continue;
        }
        Entry e;
        e.triple = parts[0] + u' ' + parts[1] + u' ' + parts[2];
        e.text = line.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3);
        e.where = where;
        const QString why = unstorable(e.text);
        if (!why.isEmpty()) {
            fail(where, why);
            good = false;
            continue;
        }
        if (seen.contains(e.triple)) {
            fail(where, QStringLiteral("text %1 is already given at %2").arg(e.triple, seen.value(e.triple)));
            good = false;
            continue;
        }
        seen.insert(e.triple, where);
        entries.append(e);
    }
    return good;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: speechenc OUTPUT SOURCE...\n");
        return 2;
    }
    QList<Entry> entries;
    QHash<QString, QString> seen;
    bool good = true;
    for (qsizetype i = 2; i < args.size(); ++i)
        good = readSource(args[i], entries, seen) && good;
    if (!good)
        return 1;

    qint64 sum = 0;
    QByteArray body;
    for (const Entry &e : std::as_const(entries)) {
        sum += e.text.size();
        QByteArray stored = ansi::encode(e.text);
        std::reverse(stored.begin(), stored.end());
        for (char &b : stored)
            b = static_cast<char>(static_cast<unsigned char>(b) + 1);
        body += e.triple.toLatin1() + ' ' + stored + "\r\n";
    }
    QSaveFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(sum) + "\r\n") < 0
        || out.write(body) != body.size() || !out.commit()) {
        fail(args[1], QStringLiteral("cannot be written"));
        return 1;
    }
    return 0;
}
