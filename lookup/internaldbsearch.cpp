// The built-in database's search (the manual lookup's album list) and its automatic lookup:
// files vote per folder for the albums that hold their titles, then albums are handed out
// greedily, best-scored (folder, album) pair first.
#include "lookup/internaldb.h"

#include "core/names/similarity.h"
#include "core/names/textnorm.h"
#include "lookup/albumcodes.h"
#include "platform/numeric.h"

#include <QSet>

namespace {

constexpr float kTitleScore = 1.5f;
constexpr float kAlbumScore = 1.0f;
constexpr int kNoYear = 32000; // a missing year sorts after every real one

int yearOrLast(int16_t year) { return year == 0 ? kNoYear : year; }

} // namespace

void AddUniqueIndex(QVector<int32_t> &list, QSet<int32_t> &seen, int32_t index)
{
    if (!seen.contains(index)) {
        seen.insert(index);
        list.append(index);
    }
}

bool InternalDB::cacheArtistAlbums(int32_t artistIndex, int32_t first, int32_t last)
{
    const qsizetype start = m_loaded.size();
    for (int32_t j = first; j <= last; ++j) {
        AlbumRecord rec = ReadAlbumTracks(artistIndex, j);
        if (!rec.Valid) {
            // Forget the whole artist, so the next search reads it again and no slot of it
            // can later stand for another artist's album.
            m_loaded.resize(start);
            for (int32_t k = first; k <= j; ++k)
                m_albums[k].CacheIndex = -1;
            return false;
        }
        m_albums[j].CacheIndex = int32_t(m_loaded.size());
        m_loaded.append(std::move(rec));
    }
    return true;
}

QVector<int32_t> InternalDB::SearchInternalDB(const QString &artist, const QString &album,
                                              const QString &title, int mode, int32_t &count,
                                              int32_t &best, const QString &groupKey,
                                              int32_t fileNumber)
{
    QVector<int32_t> result;
    count = 0;
    best = -1;
    if (m_artists.isEmpty())
        return result;
    // Nothing to vote with: no letter or digit in either, in any script (a title in Cyrillic
    // or Greek has an empty simple key, yet votes for the track that carries it).
    if (mode == 1 && SimplifyKey(album).isEmpty() && SimplifyKey(title).isEmpty() && NameKey(album).isEmpty()
        && NameKey(title).isEmpty())
        return result;
    const int32_t r = FindArtist(artist, false);
    if (r == -1)
        return result;
    int32_t first, last;
    GetArtistAlbums(m_artists[r].ArtistNo, first, last);
    if (first == -1)
        return result;
    if (m_albums[first].CacheIndex == -1 && !cacheArtistAlbums(r, first, last))
        return result;

    auto holdsTitle = [&](int32_t j) {
        for (const QString &t : m_loaded[m_albums[j].CacheIndex].Titles)
            if (IsSimilarName(title, t, false))
                return true;
        return false;
    };

    // "Led Zeppelin III" is similar to "Led Zeppelin II" and to "Led Zeppelin": where an album
    // carries the file's album name on all its letters, the others of a similar name are not
    // the file's.
    const bool haveAlbum = !numeric::trimBlanks(album).isEmpty();
    const QString albumKey = haveAlbum ? NameKey(album) : QString();
    auto namedAsFile = [&](int32_t j) {
        if (!haveAlbum)
            return false;
        return albumKey.isEmpty() ? IsSameName(album, m_albums[j].Title) : NameKey(m_albums[j].Title) == albumKey;
    };

    if (mode == 1) {
        // Titles vote first; an album that holds the title and carries the file's album name
        // takes the vote alone (a single beside the album it was taken from).
        QVector<int32_t> holding;
        for (int32_t j = first; j <= last; ++j) {
            if (holdsTitle(j))
                holding << j;
        }
        QVector<int32_t> voters = holding;
        if (holding.size() > 1) {
            QVector<int32_t> named;
            std::copy_if(holding.cbegin(), holding.cend(), std::back_inserter(named), namedAsFile);
            // "Bob Dylan's 115th Dream" is alike to "Bob Dylan's Dream" of another album: where
            // no album is named as the file's, those that hold its title on all its letters
            // vote, not those that hold a title merely alike.
            QVector<int32_t> same;
            if (named.isEmpty()) {
                std::copy_if(holding.cbegin(), holding.cend(), std::back_inserter(same), [&](int32_t j) {
                    const QStringList &titles = m_loaded[m_albums[j].CacheIndex].Titles;
                    return std::any_of(titles.cbegin(), titles.cend(),
                                       [&title](const QString &t) { return IsSameName(t, title); });
                });
            }
            if (!named.isEmpty())
                voters = named;
            else if (!same.isEmpty())
                voters = same;
        }
        for (int32_t j : std::as_const(voters))
            AddDBVote(groupKey, j, fileNumber, kTitleScore);
        if (holding.isEmpty()) {
            bool named = false;
            for (int32_t j = first; j <= last && !named; ++j)
                named = namedAsFile(j);
            for (int32_t j = first; j <= last; ++j) {
                if (named ? namedAsFile(j) : IsSimilarName(album, m_loaded[m_albums[j].CacheIndex].Album, false))
                    AddDBVote(groupKey, j, fileNumber, kAlbumScore);
            }
        }
        return result;
    }

    // List mode: types in preference order; within a type the earliest year is best.  Where
    // a matching album carries the album name asked for, only such an album can be best.
    QSet<int32_t> listed;
    auto listMatches = [&](const std::function<bool(int32_t)> &matches) {
        bool named = false;
        for (int32_t k = first; k <= last && !named; ++k)
            named = matches(k) && namedAsFile(k);
        for (uint8_t type : kReleaseTypeRank) {
            int heldYear = 0;
            int32_t heldIndex = -1;
            for (int32_t k = first; k <= last; ++k) {
                if (m_albums[k].Type != type || !matches(k))
                    continue;
                const int y = yearOrLast(m_albums[k].Year);
                if ((y < heldYear || heldYear == 0) && (!named || namedAsFile(k))) {
                    heldYear = y;
                    heldIndex = m_albums[k].CacheIndex;
                }
                AddUniqueIndex(result, listed, m_albums[k].CacheIndex);
            }
            if (best == -1)
                best = heldIndex;
        }
    };
    const bool haveTitle = !numeric::trimBlanks(title).isEmpty();
    if (haveTitle)
        listMatches(holdsTitle);
    if (haveAlbum)
        listMatches([&](int32_t k) { return IsSimilarName(album, m_albums[k].Title, false); });
    if (!haveTitle && !haveAlbum)
        for (int32_t k = first; k <= last; ++k)
            AddUniqueIndex(result, listed, m_albums[k].CacheIndex);
    count = int32_t(result.size());
    return result;
}

AlbumRecord InternalDB::GetLoadedAlbum(int32_t index) const
{
    if (index < 0 || index >= m_loaded.size())
        return AlbumRecord();
    AlbumRecord rec = m_loaded[index];
    rec.Artist = FormatName(rec.Artist, false);
    rec.Album = FormatName(rec.Album, false);
    for (QString &t : rec.Titles)
        t = FormatName(t, false);
    if (numeric::trimBlanks(rec.Year) == QStringLiteral("0"))
        rec.Year.clear();
    return rec;
}

bool InternalDB::holdsAlbumNamed(int32_t artistNo, const QStringList &names) const
{
    int32_t first, last;
    GetArtistAlbums(artistNo, first, last);
    for (int32_t j = first; j >= 0 && j <= last; ++j) {
        const QString &title = m_albums[j].Title;
        const QString bareTitle = RemoveBracketPart(title);
        const QString titleKey = NameKey(title);
        for (const QString &name : names) {
            // Case, blanks, an article, a year or a remaster note in brackets aside; or a short
            // name of the album, its letters a run of the album's ("Dark Side", "Sgt Pepper").
            const QString bareName = RemoveBracketPart(name);
            const QString nameKey = NameKey(bareName);
            if (RelationOfNames(title, name) != NameRelation::Other || IsSameName(bareTitle, bareName)
                || (!nameKey.isEmpty() && titleKey.contains(nameKey)))
                return true;
        }
    }
    return false;
}

void InternalDB::ResetDBVotes()
{
    m_votes.clear();
    m_groupOf.clear();
}

void InternalDB::AddDBVote(const QString &key, int32_t albumIndex, int32_t fileNumber, float score)
{
    // Keys are compared exactly; a hash stands in for the scan from the last group back.
    int32_t g;
    const auto it = m_groupOf.constFind(key);
    if (it != m_groupOf.cend()) {
        g = it.value();
    } else {
        g = int32_t(m_votes.size());
        DBVoteGroup group;
        group.Key = key;
        m_votes.append(group);
        m_groupOf.insert(key, g);
    }
    DBVoteGroup &group = m_votes[g];
    for (DBVote &vote : group.Votes) {
        if (vote.AlbumIndex == albumIndex) {
            vote.Files.append(fileNumber);
            ++vote.VoterCount;
            vote.ScoreSum += score;
            return;
        }
    }
    DBVote vote;
    vote.AlbumIndex = albumIndex;
    vote.ScoreSum = score;
    vote.VoterCount = 1;
    vote.Files.append(fileNumber);
    group.Votes.append(vote);
    ++group.VoteCount;
}

void InternalDB::AddDBLookupFile(const QString &artist, const QString &album, const QString &title,
                                 const QString &key, int32_t fileNumber)
{
    if (m_artists.isEmpty())
        return;
    int32_t count, best;
    SearchInternalDB(artist, album, title, 1, count, best, key, fileNumber);
}

QVector<QVector<int32_t>> InternalDB::openVoters(const DBFileResolver &files) const
{
    QVector<QVector<int32_t>> open(m_votes.size());
    for (qsizetype g = 0; g < m_votes.size(); ++g) {
        open[g].resize(m_votes[g].Votes.size());
        for (qsizetype v = 0; v < m_votes[g].Votes.size(); ++v) {
            int32_t n = 0;
            for (int32_t f : m_votes[g].Votes[v].Files) {
                const DBLookupFile *file = files ? files(f) : nullptr;
                if (file && !file->bGotFlagged())
                    ++n;
            }
            open[g][v] = n;
        }
    }
    return open;
}

void InternalDB::PickBestDBAlbum(int32_t &group, int32_t &vote, bool albumsOnly,
                                 const DBFileResolver &files) const
{
    pickBest(group, vote, albumsOnly, openVoters(files));
}

bool InternalDB::voteScore(int32_t g, int32_t vi, int pass, bool albumsOnly,
                           const QVector<QVector<int32_t>> &open, float &score) const
{
    const DBVote &v = m_votes[g].Votes[vi];
    const AlbumEntry &a = m_albums[v.AlbumIndex];
    if (albumsOnly && a.Type != ReleaseType_Album)
        return false;
    int32_t minOpen = 0;
    if (pass == 0) {
        // First pass: no singles, at least four open files, and no long non-album releases
        // (a "best of" that happens to hold every title).
        if (a.Type == ReleaseType_Single)
            return false;
        minOpen = 4;
        const int32_t tracks = a.CacheIndex >= 0 ? m_loaded[a.CacheIndex].TrackCount : 0;
        if (a.Type != ReleaseType_Album && tracks > 15)
            return false;
    }
    const int32_t openFiles = open[g][vi];
    if (openFiles < minOpen)
        return false;
    score = v.VoterCount == 0 ? float(openFiles)
                              : v.ScoreSum / float(v.VoterCount) * float(openFiles);
    return true;
}

bool InternalDB::beats(float score, int32_t album, const HeldVote &held) const
{
    if (score > held.score)
        return true;
    if (score != held.score || held.album == -1)
        return false;
    const AlbumEntry &a = m_albums[album];
    const AlbumEntry &h = m_albums[held.album];
    const int rankA = releaseTypeRankOf(a.Type);
    const int rankH = releaseTypeRankOf(h.Type);
    if (rankA != rankH)
        return rankA < rankH;
    // A held album without a year gives way to any equal candidate.
    return yearOrLast(a.Year) < h.Year || h.Year == 0;
}

InternalDB::HeldVote InternalDB::groupWinner(int32_t g, int pass, bool albumsOnly,
                                             const QVector<QVector<int32_t>> &open) const
{
    HeldVote held;
    for (int32_t vi = 0; vi < m_votes[g].Votes.size(); ++vi) {
        float score;
        if (voteScore(g, vi, pass, albumsOnly, open, score)
            && beats(score, m_votes[g].Votes[vi].AlbumIndex, held))
            held = {g, vi, m_votes[g].Votes[vi].AlbumIndex, score};
    }
    return held;
}

void InternalDB::pickBest(int32_t &group, int32_t &vote, bool albumsOnly,
                          const QVector<QVector<int32_t>> &open) const
{
    group = vote = -1;
    for (int pass = 0; pass < 2; ++pass) {
        HeldVote held;
        for (int32_t g = 0; g < m_votes.size(); ++g)
            for (int32_t vi = 0; vi < m_votes[g].Votes.size(); ++vi) {
                float score;
                if (voteScore(g, vi, pass, albumsOnly, open, score)
                    && beats(score, m_votes[g].Votes[vi].AlbumIndex, held))
                    held = {g, vi, m_votes[g].Votes[vi].AlbumIndex, score};
            }
        if (held.group != -1) {
            group = held.group;
            vote = held.vote;
            return;
        }
    }
}

void InternalDB::ApplyDBLookup(bool preview, bool albumsOnly, const DBFileResolver &files,
                               QVector<TagRecord> *results)
{
    // The preview entries by their file number (the first entry wins, as a scan would find).
    QHash<QString, qsizetype> entryOf;
    if (preview && results) {
        for (qsizetype i = 0; i < results->size(); ++i)
            if (!entryOf.contains((*results)[i].Comment))
                entryOf.insert((*results)[i].Comment, i);
    }

    // The open voters of every vote, counted once and kept up to date as files are settled,
    // and each group's best vote per pass.  Choosing among the groups' best in group order
    // picks what one scan over every vote picks (the rule keeps the first of equals, except
    // that an album without a year gives way to the next), and settling files changes only
    // the groups they voted in.
    QVector<QVector<int32_t>> open = openVoters(files);
    QHash<int32_t, QVector<QPair<int32_t, int32_t>>> votesOf;
    for (int32_t g = 0; g < m_votes.size(); ++g)
        for (int32_t vi = 0; vi < m_votes[g].Votes.size(); ++vi)
            for (int32_t f : m_votes[g].Votes[vi].Files)
                votesOf[f].append({g, vi});
    QVector<HeldVote> winners[2];
    for (int pass = 0; pass < 2; ++pass) {
        winners[pass].resize(m_votes.size());
        for (int32_t g = 0; g < m_votes.size(); ++g)
            winners[pass][g] = groupWinner(g, pass, albumsOnly, open);
    }

    for (;;) {
        HeldVote best;
        for (int pass = 0; pass < 2 && best.group == -1; ++pass)
            for (const HeldVote &w : winners[pass])
                if (w.group != -1 && beats(w.score, w.album, best))
                    best = w;
        if (best.group == -1)
            return;
        const DBVote &vote = m_votes[best.group].Votes[best.vote];
        const int32_t c = m_albums[vote.AlbumIndex].CacheIndex;
        if (c == -1)
            return;
        AlbumRecord rec = GetLoadedAlbum(c);
        // Its names as the database has them: a single's album text may change below.
        const QString foundArtist = rec.Artist;
        const QString foundAlbum = rec.Album;
        bool flagged = false;
        QSet<int32_t> touched;
        for (int32_t fileNumber : vote.Files) {
            DBLookupFile *f = files ? files(fileNumber) : nullptr;
            if (!f || f->bGotFlagged())
                continue;
            const QStringList q = f->firstQuestStrings(!preview);
            // An album voted for by a similar name, or a title found in an album the file does
            // not name, may be another release: only the file's own title vouches for it.
            const auto otherName = [](const QString &own, const QString &found) {
                return !numeric::trimBlanks(own).isEmpty() && !IsSameName(found, own);
            };
            rec.Related = otherName(q.value(0), foundArtist) || otherName(q.value(1), foundAlbum);
            TagRecord tag = GetAlbumTrackTag(rec, q.value(2), ToLong(q.value(3)),
                                             LookupKind::BuiltIn, f->discNumber());
            // An album folder below its artist's folder that names no album the database holds
            // for that artist is an album of its own ("1962-1966" beside "1"): the titles found
            // on the artist's other albums confirm the artist and the title, never the album,
            // the track number or the year of another album.  (A preview is the user's to
            // judge: it shows what the database found.)
            QString foldersArtist;
            const QStringList folderAlbums = preview ? QStringList() : f->albumFolderNames(foldersArtist);
            if (!tag.Artist.isEmpty() && !folderAlbums.isEmpty()
                && RelationOfNames(foundArtist, foldersArtist) != NameRelation::Other
                && !holdsAlbumNamed(m_albums[vote.AlbumIndex].ArtistNo, folderAlbums)) {
                TagRecord own;
                own.Artist = tag.Artist;
                if (RelationOfNames(tag.Title, q.value(2)) == NameRelation::Same)
                    own.Title = tag.Title;
                tag = own;
            }
            if (preview) {
                const QString id = QString::number(f->ID());
                const auto it = entryOf.constFind(id);
                if (it != entryOf.cend() && results) {
                    (*results)[it.value()] = tag;
                    (*results)[it.value()].Comment = id;
                }
            } else {
                f->SetAutoIntDBLookup(tag.Artist, tag.Album, tag.Title, tag.Track, tag.Year);
                if (tag.NotSure)
                    f->MarkNotSure(tag);
            }
            f->setGotFlagged(true);
            for (const auto &[vg, vv] : votesOf.value(fileNumber)) {
                --open[vg][vv];
                touched.insert(vg);
            }
            flagged = true;
        }
        if (!flagged)
            return;
        for (int32_t g : touched)
            for (int pass = 0; pass < 2; ++pass)
                winners[pass][g] = groupWinner(g, pass, albumsOnly, open);
    }
}

QVector<int32_t> SearchInternalDB(const QString &artist, const QString &album, const QString &title,
                                  int mode, int32_t &count, int32_t &best, const QString &groupKey,
                                  int32_t fileNumber)
{
    return theInternalDB().SearchInternalDB(artist, album, title, mode, count, best, groupKey, fileNumber);
}
AlbumRecord GetLoadedAlbum(int32_t index) { return theInternalDB().GetLoadedAlbum(index); }
void ResetDBVotes() { theInternalDB().ResetDBVotes(); }
void AddDBLookupFile(const QString &artist, const QString &album, const QString &title,
                     const QString &key, int32_t fileNumber)
{
    theInternalDB().AddDBLookupFile(artist, album, title, key, fileNumber);
}
void ApplyDBLookup(bool preview, bool albumsOnly, const DBFileResolver &files,
                   QVector<TagRecord> *results)
{
    theInternalDB().ApplyDBLookup(preview, albumsOnly, files, results);
}
