// What one file asks of the music databases, and what it takes from the built-in one.
#include "core/files/mp3file.h"

#include "core/jobcontext.h"
#include "core/settings.h"
#include "platform/numeric.h"

namespace {

// The disc of a disc-number value: "2", "02" or "2/3" (of a set); 0 for anything else.
int discNumber(const QString &value)
{
    const QString number = numeric::trimBlanks(value.section(u'/', 0, 0));
    if (!numeric::isNumeric(number) || number.contains(u'.'))
        return 0;
    const int32_t n = numeric::ToLong(number);
    return n >= 1 && n <= 999 ? int(n) : 0;
}

} // namespace

QList<QStringList> clsMP3File::GetQuestStrings(int useDB, bool bCareAboutVA, int &questCnt)
{
    UpdateItemStates();
    const QString values[3] = {ResultTag.Artist, ResultTag.Album, ResultTag.Title};
    int good = 0;
    int present = 0;
    for (int i = 0; i < 3; ++i) {
        good += ItemState[size_t(i)] == 0;
        present += ItemState[size_t(i)] != TextClassEmpty;
    }
    const QString track = QString::number(numeric::isNumeric(ResultTag.Track) ? numeric::ToLong(ResultTag.Track) : 0);

    QList<QStringList> queries;
    // The built-in database and the CDDB server judge the values themselves.
    if (good == 3 || useDB == 3 || useDB == 1) {
        queries << QStringList{values[0], values[1], values[2]};
    } else if (good == 2) {
        QStringList q;
        for (int i = 0; i < 3; ++i)
            q << (ItemState[size_t(i)] == 0 ? values[i] : QString());
        queries << q;
    } else if (good == 1 && present > 1) {
        // The good value in both queries, each doubtful one tried in one of them.
        QStringList q0(3), q1(3);
        int dealt = 0;
        for (int i = 0; i < 3; ++i) {
            if (ItemState[size_t(i)] == 0) {
                q0[i] = q1[i] = values[i];
            } else if (ItemState[size_t(i)] != TextClassEmpty) {
                (dealt++ == 0 ? q0 : q1)[i] = values[i];
            }
        }
        queries << q0 << q1;
    }

    for (QStringList &q : queries) {
        if (bCareAboutVA && UseVANaming && (bVA_Album || bCompilation))
            q[2].clear();
        q << track;
    }
    questCnt = int(queries.size());
    return queries;
}

int clsMP3File::LookupDiscNr() const
{
    // A disc of a set written "2/3" is no value of the result tag, but it still tells the disc.
    const int disc = discNumber(ResultTag.DiscNr);
    return disc == 0 && HasTag[0] ? discNumber(ID3v2Tag.DiscNr) : disc;
}

void clsMP3File::GetDatabaseLookup(QString &outArtist, QString &outAlbum, QString &outTitle,
                                   QString &outTNR, QString &outYear, QString &outGenre, int useDB,
                                   const LookupSourceFn &source, bool *outNotSure)
{
    int count = 0;
    const QList<QStringList> queries = GetQuestStrings(useDB, true, count);
    const int disc = LookupDiscNr();
    // The file's album, also where a query leaves it out as doubtful: a release found is
    // compared with it.  Only a folder's place may have given it.
    const OwnAlbum own{ResultTag.Album, (GetWhyUnknown(TagItem::Album) & 4) != 0};
    TagRecord found;
    for (const QStringList &q : queries) {
        if (!source)
            break;
        const TagRecord answer = source(useDB, q[0], q[1], q[2], numeric::ToLong(q[3]), disc, own);
        if (core::AbortFlag)
            return;
        if (!answer.Artist.isEmpty()) {
            found = answer;
            break;
        }
    }
    // Values of an answer without an artist are no find: they never reach the result tag.
    outArtist = found.Artist;
    outAlbum = found.Album;
    outTitle = found.Title;
    outTNR = found.Track;
    outYear = found.Year;
    outGenre = found.Genre;
    if (outNotSure)
        *outNotSure = found.NotSure;
}

void clsMP3File::SetAutoIntDBLookup(const QString &sArtist, const QString &sAlbum, const QString &sTitle,
                                    const QString &sTrackNr, const QString &sSongYear)
{
    if (DataSource != ::DataSource::Automatic || !UseInternalDB)
        return;
    const QString *values[] = {&sArtist, &sAlbum, &sTitle, &sTrackNr, &sSongYear};
    for (int i = 0; i < 5; ++i) {
        const QString &v = *values[i];
        if (numeric::trimBlanks(v).isEmpty())
            continue;
        SetRecordItem(ResultTag, i, v);
        if (i < 4) {
            ItemClass[size_t(i)] = ClassifyText(v, i);
            ReleaseDoubt &= quint8(~(1u << i));
        }
        ItemSource[size_t(i)] |= 16;
        bIntDBFound = true;
    }
    FormatTag(false);
}

void clsMP3File::MarkNotSure(const TagRecord &values)
{
    const QString *items[] = {&values.Artist, &values.Album, &values.Title, &values.Track};
    for (int i = 0; i < 4; ++i) {
        if (!numeric::trimBlanks(*items[i]).isEmpty())
            ReleaseDoubt |= quint8(1u << i);
    }
}
