#include "update/UpdateTransport.h"

#include "common/TextFile.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace od {

namespace {
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

struct TUpdateTransport::TSink {
  QByteArray* Memory = nullptr; // either memory
  int Fd = -1;                  // or an open file
  qint64 MaxSize = 0;
  qint64 Received = 0;
  bool TooLarge = false;
  bool WriteFailed = false;
  const std::function<void(qint64)>* Progress = nullptr;
  const std::atomic<bool>* Cancelled = nullptr;
};

namespace {
size_t WriteData(char* aData, size_t aSize, size_t aCount, void* aUser) {
  auto* sink = static_cast<TUpdateTransport::TSink*>(aUser);
  const qint64 n = qint64(aSize * aCount);
  if (sink->Cancelled->load()) return 0;
  if (sink->Received + n > sink->MaxSize) {
    sink->TooLarge = true;
    return 0;
  }
  if (sink->Memory) {
    sink->Memory->append(aData, n);
  } else if (!WriteAll(sink->Fd, QByteArray::fromRawData(aData, n))) {
    sink->WriteFailed = true;
    return 0;
  }
  sink->Received += n;
  if (sink->Progress && *sink->Progress) (*sink->Progress)(sink->Received);
  return size_t(n);
}

int TransferInfo(void* aUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* sink = static_cast<TUpdateTransport::TSink*>(aUser);
  return sink->Cancelled->load() ? 1 : 0;
}
} // namespace

TUpdateTransport::TUpdateTransport(const TUpdateSettings& aSettings) : FSettings(aSettings) {
  InitCurlOnce();
}

QString TUpdateTransport::UrlFor(const QString& aName) const {
  QUrl url;
  // FTPS here is FTP that must turn to TLS before logging in.
  url.setScheme(FSettings.Scheme == QLatin1String("ftps") ? QStringLiteral("ftp")
                                                          : FSettings.Scheme);
  url.setHost(FSettings.Host);
  if (FSettings.Port > 0) url.setPort(FSettings.Port);
  QString path = FSettings.Folder;
  if (!path.startsWith(u'/')) path.prepend(u'/');
  if (!path.endsWith(u'/')) path += u'/';
  url.setPath(path + aName);
  return QString::fromLatin1(url.toEncoded());
}

bool TUpdateTransport::Transfer(const QString& aName, TSink& aSink, QString* aError) {
  aSink.Cancelled = &FCancelled;
  if (FCancelled.load()) {
    if (aError) *aError = QStringLiteral("cancelled");
    return false;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    if (aError) *aError = QStringLiteral("libcurl could not start");
    return false;
  }
  const QByteArray url = UrlFor(aName).toLatin1();
  const QByteArray user = FSettings.User.toUtf8();
  const QByteArray password = FSettings.Password.toUtf8();
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps,http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  if (!FSettings.User.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  }
  if (FSettings.Scheme == QLatin1String("ftps"))
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "TWebUpdate");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(FSettings.ConnectTimeout));
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(FSettings.StallTimeout));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(FSettings.StallTimeout));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &aSink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, TransferInfo);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &aSink);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) return true;
  if (aError) {
    if (FCancelled.load())
      *aError = QStringLiteral("cancelled");
    else if (aSink.TooLarge)
      *aError = QStringLiteral("larger than expected");
    else if (aSink.WriteFailed)
      *aError = QStringLiteral("could not write the temporary file");
    else
      *aError = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code)).trimmed();
  }
  return false;
}

bool TUpdateTransport::Fetch(const QString& aName, QByteArray& aOut, qint64 aMaxSize,
                             QString* aError) {
  aOut.clear();
  TSink sink;
  sink.Memory = &aOut;
  sink.MaxSize = aMaxSize;
  if (Transfer(aName, sink, aError)) return true;
  aOut.clear();
  return false;
}

bool TUpdateTransport::FetchToFile(const QString& aName, const QString& aPath, qint64 aMaxSize,
                                   const std::function<void(qint64)>& aProgress, QString* aError) {
  const QByteArray path = QFile::encodeName(aPath);
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (aError) *aError = QStringLiteral("could not create the temporary file");
    return false;
  }
  TSink sink;
  sink.Fd = fd;
  sink.MaxSize = aMaxSize;
  sink.Progress = &aProgress;
  bool ok = Transfer(aName, sink, aError);
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    if (aError) *aError = QStringLiteral("could not write the temporary file");
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    if (aError) *aError = QStringLiteral("could not write the temporary file");
  }
  if (!ok) ::unlink(path.constData());
  return ok;
}

} // namespace od
