#include "core/tags/genre.h"

#include "platform/asciichars.h"
#include "platform/numeric.h"

#include <array>

namespace {

// Spelling, capitals and punctuation are part of the table (tags written by earlier
// versions carry them), so they stay as they were published, misspellings included.
const char kGenreText[] =
    "Blues#Classic Rock#Country#Dance#Disco#Funk#Grunge#Hip-Hop#Jazz#Metal#New Age#Oldies#"
    "Other#Pop#R&B#Rap#Reggae#Rock#Techno#Industrial#Alternative#Ska#Death Metal#Pranks#"
    "Soundtrack#Euro-Techno#Ambient#Trip-Hop#Vocal#Jazz+Funk#Fusion#Trance#Classical#"
    "Instrumental#Acid#House#Game#Sound Clip#Gospel#Noise#Alt. Rock#Bass#Soul#Punk#Space#"
    "Meditative#Instrumental Pop#Instrumental Rock#Ethnic#Gothic#Darkwave#Techno-Industrial#"
    "Electronic#Pop-Folk#Eurodance#Dream#Southern Rock#Comedy#Cult#Gangsta#Top 40#"
    "Christian Rap#Pop/Funk#Jungle#Native American#Cabaret#New Wave#Psychadelic#Rave#"
    "Showtunes#Trailer#Lo-Fi#Tribal#Acid Punk#Acid Jazz#Polka#Retro#Musical#Rock & Roll#"
    "Hard Rock#Folk#Folk-Rock#National Folk#Swing#Fast Fusion#Bebob#Latin#Revival#Celtic#"
    "Bluegrass#Avantgarde#Gothic Rock#Progressive Rock#Psychedelic Rock#Symphonic Rock#"
    "Slow Rock#Big Band#Chorus#Easy Listening#Acoustic#Humour#Speech#Chanson#Opera#"
    "Chamber Music#Sonata#Symphony#Booty Bass#Primus#Porn Groove#Satire#Slow Jam#Club#Tango#"
    "Samba#Folklore#Ballad#Power Ballad#Rhythmic Soul#Freestyle#Duet#Punk Rock#Drum Solo#"
    "A capella#Euro-House#Dance Hall#Goa#Drum & Bass#Club-House#Hardcore#Terror#Indie#"
    "BritPop#Negerpunk#Polsk Punk#Beat#Christian Gangsta#Heavy Metal#Black Metal#Crossover#"
    "Contemporary C#Christian Rock#Merengue#Salsa#Thrash Metal#Anime#JPop#SynthPop";

struct Table
{
    QStringList names;
    QStringList lower;

    Table()
    {
        names = QString::fromLatin1(kGenreText).split(u'#');
        Q_ASSERT(names.size() == GenreCount);
        for (const QString &n : names)
            lower.append(n.toLower());
    }
};

// Split once, on first use, and kept for the run of the program.
const Table &table()
{
    static const Table t;
    return t;
}

QString lowerPerUnit(QString s)
{
    for (QChar &c : s)
        c = c.toLower();
    return s;
}

} // namespace

const QStringList &GenreNames()
{
    return table().names;
}

QString GenreName(int index)
{
    if (index < 0 || index >= GenreCount)
        return QString();
    return table().names[index];
}

int GenreIndex(const QString &name)
{
    const QString key = lowerPerUnit(numeric::trimBlanks(name));
    const QStringList &lower = table().lower;
    for (int i = 0; i < lower.size(); ++i) {
        if (lower[i] == key)
            return i;
    }
    return GenreNone;
}

namespace {

// A reference to the table: one to three digits.
bool isDigits(QStringView text)
{
    return text.size() <= 3 && ascii::isDigits(text);
}

// Whether the text between parentheses refers to a genre: "RX", "CR", or the number of a
// genre of the table.
bool isReference(QStringView inner)
{
    return inner == u"RX" || inner == u"CR"
           || (isDigits(inner) && !GenreName(ToLong(inner)).isEmpty());
}

// The genre a reference names.
QString referenceName(QStringView reference)
{
    if (reference == u"RX")
        return QStringLiteral("Remix");
    if (reference == u"CR")
        return QStringLiteral("Cover");
    return GenreName(ToLong(reference));
}

// The genres of one TCON value: a reference alone ("17", "RX", "(17)"), or the version-2.3
// form some version-2.4 values carry, references in parentheses and a text after them
// ("(17)(8)", "(RX)", "(17)Rock").  Anything else is a text.
void readGenreItem(QStringView value, QList<QStringView> &references, QStringView &text)
{
    references.clear();
    if (isReference(value)) {
        references << value;
        text = {};
        return;
    }
    while (value.startsWith(u'(')) {
        const qsizetype close = value.indexOf(u')');
        if (close < 0 || !isReference(value.sliced(1, close - 1)))
            break;
        references << value.sliced(1, close - 1);
        value = value.sliced(close + 1);
    }
    text = value;
}

} // namespace

QString ParseGenre(const QString &tcon)
{
    // Digits alone are the version-2.4 form of "(17)" (many older taggers write it too);
    // a number without a name stays as it stands.  "RX" and "CR" are those of "(RX)", "(CR)".
    if (isDigits(tcon)) {
        const QString name = GenreName(ToLong(tcon));
        return name.isEmpty() ? tcon : name;
    }
    if (tcon == u"RX")
        return QStringLiteral("Remix");
    if (tcon == u"CR")
        return QStringLiteral("Cover");
    const qsizetype open = tcon.indexOf(u'(');
    const qsizetype close = tcon.indexOf(u')');
    if (open < 0 || close < 0 || close < open)
        return tcon;
    const QStringView inner = QStringView(tcon).mid(open + 1, close - open - 1);
    if (numeric::isNumeric(inner))
        return GenreName(ToLong(inner));
    if (inner == u"RX")
        return QStringLiteral("Remix");
    if (inner == u"CR")
        return QStringLiteral("Cover");
    return tcon;
}

QString FormatGenre(const QString &name)
{
    const int n = GenreIndex(name);
    if (n == GenreNone)
        return name;
    return u'(' + QString::number(n) + u')' + GenreName(n);
}

QString JoinGenresV23(const QStringList &values)
{
    // Each genre goes out once, under the first name it has: a name after its own reference
    // ("(17)Rock") is that reference, and version 2.3 readers fold such a name in any case.
    QString references;
    QStringList texts;
    QStringList named;
    QList<QStringView> itemReferences;
    QStringView itemText;
    for (const QString &value : values) {
        readGenreItem(value, itemReferences, itemText);
        for (QStringView reference : itemReferences) {
            const QString name = referenceName(reference);
            if (named.contains(name))
                continue;
            named << name;
            if (texts.isEmpty())
                references += u'(' + reference.toString() + u')';
            else
                texts << name;
        }
        if (!itemText.isEmpty() && !named.contains(itemText)) {
            named << itemText.toString();
            texts << itemText.toString();
        }
    }
    return references + texts.join(u'/');
}
