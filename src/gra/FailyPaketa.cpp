// FailyPaketa: "package files", how the player finds and reads the files a package names.
#include "gra/FailyPaketa.h"

#include "gra/GameContent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QString> shlyakhUPaketi(const QString& materialy, const QString& vidnosnyi) {
    if (vidnosnyi.contains(QChar(u'\0'))) return std::nullopt;
    // First by the text alone, so that a climb is refused even where nothing exists; then by
    // the real path, so that a link inside the package cannot point out of it.
    const QString chystyiKorin = QDir::cleanPath(materialy);
    const QString chystyi = QDir::cleanPath(materialy + vidnosnyi);
    if (!chystyi.startsWith(chystyiKorin + QLatin1Char('/'))) return std::nullopt;
    const QFileInfo info(chystyi);
    if (info.isSymLink() || info.exists()) {
        const QString korin = QFileInfo(chystyiKorin).canonicalFilePath();
        const QString spravzhnii = info.canonicalFilePath();
        if (korin.isEmpty() || spravzhnii.isEmpty() || !spravzhnii.startsWith(korin + QLatin1Char('/')))
            return std::nullopt;
    }
    // A file that does not exist is simply missing where it is named.
    return chystyi;
}

Result<QByteArray> prochytatyFail(const QString& shlyakh, qint64 maxBytes) {
    // Non-blocking, so that opening a pipe nobody writes to returns at once; the type is then
    // read from the open file itself, not from the name, which could change in between.
    const int fd = ::open(QFile::encodeName(shlyakh).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(QStringLiteral("can't be read: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("is not a regular file"));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(QStringLiteral("holds %1 bytes, more than the limit of %2").arg(st.st_size).arg(maxBytes));
    }
    QByteArray bajty;
    bajty.resize(qsizetype(st.st_size));
    qsizetype prochytano = 0;
    while (prochytano < bajty.size()) {
        const ssize_t n = ::read(fd, bajty.data() + prochytano, std::size_t(bajty.size() - prochytano));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // a file that shrank meanwhile is read as far as it goes
        prochytano += n;
    }
    ::close(fd);
    bajty.truncate(prochytano);
    return bajty;
}

Result<QByteArray> prochytatyFailPaketa(const QString& materialy, const QString& vidnosnyi, qint64 maxBytes) {
    const auto shlyakh = shlyakhUPaketi(materialy, vidnosnyi);
    if (!shlyakh) return fail(QStringLiteral("%1 is missing or lies outside the package").arg(vidnosnyi));
    auto bajty = prochytatyFail(*shlyakh, maxBytes);
    if (!bajty) return fail(vidnosnyi + QLatin1Char(' ') + bajty.error());
    return bajty;
}

std::optional<QString> zvukUPaketi(const QString& materialy, const QString& imya) {
    return shlyakhUPaketi(materialy, QLatin1Char('/') + soundFile(imya));
}
