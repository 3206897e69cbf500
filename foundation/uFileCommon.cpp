/*
 * Reads a file's version and times, and lists the files that match a wildcard mask. FindFiles
 * seeds a Search with the list's entries. SearchDirectory adds each matching entry of a folder
 * and, when recursive, enters every subfolder through SearchSubDirectory. The Search records the
 * case-folded names already listed and the canonical folders already walked.
 */
#include "uFileCommon.h"

#include "VersionResource.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Wildcard match of a whole name, letter case ignored: '*' any run of
// characters, '?' one character. "*.*" matches every name, dot or not.
bool MaskMatches(QStringView mask, QStringView name)
{
    if (mask == u"*.*")
        mask = u"*";
    auto same = [](QChar a, QChar b) {
        return a == b || a.toCaseFolded() == b.toCaseFolded();
    };
    qsizetype m = 0;
    qsizetype n = 0;
    qsizetype starAt = -1; // last '*' seen, and where its run ended so far
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask.at(m) == u'*') {
            starAt = m++;
            resumeAt = n;
        } else if (m < mask.size() && (mask.at(m) == u'?' || same(mask.at(m), name.at(n)))) {
            ++m;
            ++n;
        } else if (starAt >= 0) {
            m = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc*" still matches "abc".
    while (m < mask.size() && mask.at(m) == u'*')
        ++m;
    return m == mask.size();
}

struct Search
{
    QStringList *list;
    QString mask;
    bool recursive;
    QSet<QString> known; // the list's entries, case-folded
    QSet<QString> visited; // canonical folders, so that a link loop ends
};

void AddFoundFile(Search &search, const QString &fullName)
{
    // A name already in the list, in any letter case, is skipped, so repeated calls onto one list
    // add each path once.
    const QString folded = fullName.toCaseFolded();
    if (search.known.contains(folded))
        return;
    search.known.insert(folded);
    search.list->append(fullName);
}

void SearchDirectory(Search &search, const QString &dir);

// One entry of the subdirectory walk: every folder, hidden ones included.
void SearchSubDirectory(Search &search, const QString &path, const QString &entryName)
{
    SearchDirectory(search, path + entryName);
}

void SearchDirectory(Search &search, const QString &dir)
{
    const QString path = dir.endsWith(u'/') ? dir : dir + u'/';
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // A folder that cannot be resolved, or was already walked under another path through a link,
    // is skipped, which ends link loops.
    if (canonical.isEmpty() || search.visited.contains(canonical))
        return;
    search.visited.insert(canonical);

    // Folders whose names match the mask are listed too, but hidden entries are not; the walk
    // below still enters hidden and system folders.
    QDirIterator matches(path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (matches.hasNext()) {
        matches.next();
        if (MaskMatches(search.mask, matches.fileName()))
            AddFoundFile(search, path + matches.fileName());
    }
    if (!search.recursive)
        return;
    QDirIterator folders(path, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (folders.hasNext()) {
        folders.next();
        SearchSubDirectory(search, path, folders.fileName());
    }
}

} // namespace

namespace uFileCommon {

void GetFileVersion(const QString &fileName, TFileVersion &version)
{
    version = TFileVersion();
    VersionResource::Parts parts;
    if (!QFileInfo(fileName).isFile() || !VersionResource::Read(fileName, parts))
        return;
    version.Major = parts.major;
    version.Minor = parts.minor;
    version.Release = parts.release;
    version.Build = parts.build;
}

QString GetFileVersionString(const QString &fileName)
{
    TFileVersion version;
    GetFileVersion(fileName, version);
    return QStringLiteral("%1.%2.%3.%4")
            .arg(version.Major)
            .arg(version.Minor)
            .arg(version.Release)
            .arg(version.Build);
}

void FindFiles(QStringList *list, const QString &dir, const QString &mask, bool recursive)
{
    if (!list || dir.isEmpty())
        return;
    Search search{list, mask, recursive, {}, {}};
    for (const QString &entry : std::as_const(*list))
        search.known.insert(entry.toCaseFolded());
    SearchDirectory(search, dir);
}

TDateTime GetFileDateTime(const QString &fileName, quint8 kind)
{
    if (fileName.isEmpty())
        return 0;
    struct statx info = {};
    const QByteArray path = QFile::encodeName(fileName);
    if (statx(AT_FDCWD, path.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return 0;
    statx_timestamp stamp = info.stx_mtime;
    // Kind 0 asks for the creation time, or the change time where the file system gives none; kind
    // 2 for the access time; any other kind for the modification time.
    if (kind == 0)
        stamp = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_ctime;
    else if (kind == 2)
        stamp = info.stx_atime;

    // The old file times went through a DOS date and time: local, whole
    // seconds rounded down to an even number.
    QDateTime local = QDateTime::fromSecsSinceEpoch(stamp.tv_sec);
    const QTime time = local.time();
    // For example, 14:05:37 becomes 14:05:36, and 14:05:36 stays.
    local.setTime(QTime(time.hour(), time.minute(), time.second() - time.second() % 2));
    return DateTime::FromQDateTime(local);
}

} // namespace uFileCommon
