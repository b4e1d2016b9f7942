/*
 * Fetches one file at a time with libcurl, into memory or into a new file. Fetch and FetchToFile
 * each prepare a TSink and hand it to Transfer, which sets up a fresh libcurl handle, runs it to
 * its end and turns a failure into a TTransferError. While it runs, libcurl calls WriteData with
 * the bytes and TransferInfo for progress; both stop it once the shared cancel flag is set. A time
 * limit counts for all transfers together, so it must be set before the first.
 */
#include "update/UpdateTransport.h"

#include "common/TextFile.h"
#include "update/LateLibraries.h"

#include <QFile>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

namespace od {

// The state that one transfer shares with its callbacks. TooLarge and WriteFailed keep the reason
// for a refusal, since libcurl reports each of them as the same write error. Transfer sets
// Cancelled, which the callbacks read without a null check.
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
// Returning a count other than the one received makes libcurl end the transfer with
// CURLE_WRITE_ERROR.
size_t WriteData(char* aData, size_t aSize, size_t aCount, void* aUser) {
  auto* sink = static_cast<TUpdateTransport::TSink*>(aUser);
  const qint64 n = qint64(aSize * aCount);
  if (sink->Cancelled->load()) return 0;
  // Checked before storing, so the target never grows past the limit. With MaxSize 100 and 90
  // bytes received, a block of 10 fits, while a block of 16 is refused whole.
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
  // Fetch leaves the pointer null, and FetchToFile may pass on an empty function, which would
  // throw if called.
  if (sink->Progress && *sink->Progress) (*sink->Progress)(sink->Received);
  return size_t(n);
}

// libcurl calls this even when no data arrives, so a cancel also takes effect while connecting or
// during a stall. A result other than 0 aborts the transfer.
int TransferInfo(void* aUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* sink = static_cast<TUpdateTransport::TSink*>(aUser);
  return sink->Cancelled->load() ? 1 : 0;
}

// The kind of a failure libcurl reported as aCode, after the server's last response aResponse
// (an FTP or HTTP status; 0 when none came).
TTransferError KindOf(CURLcode aCode, long aResponse) {
  switch (aCode) {
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
  case CURLE_COULDNT_CONNECT:
  case CURLE_FTP_CANT_GET_HOST:
  case CURLE_FTP_ACCEPT_FAILED:
    return TTransferError::NoConnection;
  case CURLE_LOGIN_DENIED:
    return TTransferError::LoginRefused;
  case CURLE_REMOTE_ACCESS_DENIED:
    // An FTP server answers 550 to a folder that is not there.
    return aResponse == 550 ? TTransferError::NotFound : TTransferError::LoginRefused;
  case CURLE_REMOTE_FILE_NOT_FOUND:
    return TTransferError::NotFound;
  case CURLE_HTTP_RETURNED_ERROR:
    if (aResponse == 401 || aResponse == 403 || aResponse == 407)
      return TTransferError::LoginRefused;
    if (aResponse == 404 || aResponse == 410) return TTransferError::NotFound;
    return TTransferError::Other;
  case CURLE_FILESIZE_EXCEEDED:
    return TTransferError::TooLarge;
  case CURLE_WRITE_ERROR:
    return TTransferError::LocalWrite;
  case CURLE_OPERATION_TIMEDOUT:
  case CURLE_FTP_ACCEPT_TIMEOUT:
    return TTransferError::TimedOut;
  case CURLE_USE_SSL_FAILED:
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_CRL_BADFILE:
  case CURLE_SSL_ISSUER_ERROR:
  case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
  case CURLE_SSL_INVALIDCERTSTATUS:
  case CURLE_SSL_ENGINE_NOTFOUND:
  case CURLE_SSL_ENGINE_SETFAILED:
  case CURLE_SSL_ENGINE_INITFAILED:
  case CURLE_SSL_SHUTDOWN_FAILED:
  case CURLE_SSL_CLIENTCERT:
    return TTransferError::Tls;
  case CURLE_ABORTED_BY_CALLBACK:
    return TTransferError::Cancelled;
  default:
    return TTransferError::Other;
  }
}

// Always returns false, so that a caller can record the failure and return in one statement.
// aFailure may be null.
bool Failed(TTransferFailure* aFailure, TTransferError aKind, const QString& aText) {
  if (aFailure) *aFailure = {aKind, aText};
  return false;
}
} // namespace

TUpdateTransport::TUpdateTransport(const TUpdateSettings& aSettings) : FSettings(aSettings) {}

// Joins folder and name with exactly one slash, whether or not Folder begins or ends with one:
// "apps/32" and "bin/x" give the path "/apps/32/bin/x". setPath takes the text as decoded, so a
// "%" in a name is encoded like other special characters.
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

bool TUpdateTransport::Transfer(const QString& aName, TSink& aSink, TTransferFailure* aFailure) {
  aSink.Cancelled = &FCancelled;
  if (FCancelled.load())
    return Failed(aFailure, TTransferError::Cancelled, QStringLiteral("cancelled"));
  const auto now = std::chrono::steady_clock::now();
  if (FDeadline && now >= *FDeadline)
    return Failed(aFailure, TTransferError::OutOfTime, QStringLiteral("no time left"));
  QString why;
  const TCurl* lib = Curl(&why);
  if (!lib) return Failed(aFailure, TTransferError::Other, why);
  CURL* curl = lib->EasyInit();
  if (!curl)
    return Failed(aFailure, TTransferError::Other, QStringLiteral("libcurl could not start"));
  const QByteArray url = UrlFor(aName).toLatin1();
  const QByteArray user = FSettings.User.toUtf8();
  const QByteArray password = FSettings.Password.toUtf8();
  // libcurl writes its message here during the transfer, so the buffer must outlive the handle. It
  // starts empty, which later shows whether a message came.
  char errorText[CURL_ERROR_SIZE] = {};
  lib->EasySetopt(curl, CURLOPT_URL, url.constData());
  lib->EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps,http,https");
  lib->EasySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  lib->EasySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  if (!FSettings.User.isEmpty()) {
    lib->EasySetopt(curl, CURLOPT_USERNAME, user.constData());
    lib->EasySetopt(curl, CURLOPT_PASSWORD, password.constData());
  }
  if (FSettings.Scheme == QLatin1String("ftps"))
    lib->EasySetopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  lib->EasySetopt(curl, CURLOPT_USERAGENT, "TWebUpdate");
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  lib->EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->EasySetopt(curl, CURLOPT_VERBOSE, 0L);
  // Turns an HTTP status of 400 or above into an error; otherwise the server's error page would be
  // stored as if it were the file.
  lib->EasySetopt(curl, CURLOPT_FAILONERROR, 1L);
  lib->EasySetopt(curl, CURLOPT_CONNECTTIMEOUT, long(FSettings.ConnectTimeout));
  lib->EasySetopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(FSettings.StallTimeout));
  // Less than 1 byte a second over StallTimeout seconds counts as a stall and ends the transfer
  // with CURLE_OPERATION_TIMEDOUT.
  lib->EasySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  lib->EasySetopt(curl, CURLOPT_LOW_SPEED_TIME, long(FSettings.StallTimeout));
  if (FDeadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*FDeadline - now);
    // At least 1, because libcurl takes 0 as no limit: 0.4 ms left would be cut to 0 and let the
    // transfer run on without end.
    lib->EasySetopt(curl, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, left.count())));
  }
  lib->EasySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
  lib->EasySetopt(curl, CURLOPT_WRITEFUNCTION, WriteData);
  lib->EasySetopt(curl, CURLOPT_WRITEDATA, &aSink);
  // libcurl calls TransferInfo only while its progress reports are switched on.
  lib->EasySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib->EasySetopt(curl, CURLOPT_XFERINFOFUNCTION, TransferInfo);
  lib->EasySetopt(curl, CURLOPT_XFERINFODATA, &aSink);
  const CURLcode code = lib->EasyPerform(curl);
  long response = 0;
  // Must be read before the cleanup, which frees the handle.
  lib->EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &response);
  lib->EasyCleanup(curl);
  if (code == CURLE_OK) return true;
  // Comes before the other causes: a cancel seen in WriteData ends as a write error and would
  // otherwise pass for a failed local write.
  if (FCancelled.load())
    return Failed(aFailure, TTransferError::Cancelled, QStringLiteral("cancelled"));
  if (aSink.TooLarge)
    return Failed(aFailure, TTransferError::TooLarge,
                  QStringLiteral("larger than %1 bytes").arg(aSink.MaxSize));
  if (aSink.WriteFailed)
    return Failed(aFailure, TTransferError::LocalWrite,
                  QStringLiteral("could not write the temporary file"));
  QString text = QString::fromUtf8(errorText[0] ? errorText : lib->EasyStrerror(code)).trimmed();
  text += QStringLiteral(" (libcurl %1").arg(int(code));
  if (response > 0) text += QStringLiteral(", response %1").arg(response);
  text += u')';
  // The stall limit and the time limit end a transfer alike: the clock tells which. libcurl
  // counts whole milliseconds, and may end a moment before the deadline.
  const bool outOfTime =
      code == CURLE_OPERATION_TIMEDOUT && FDeadline &&
      std::chrono::steady_clock::now() + std::chrono::milliseconds(50) >= *FDeadline;
  const TTransferError kind = outOfTime ? TTransferError::OutOfTime : KindOf(code, response);
  return Failed(aFailure, kind, text);
}

bool TUpdateTransport::Fetch(const QString& aName, QByteArray& aOut, qint64 aMaxSize,
                             TTransferFailure* aFailure) {
  aOut.clear();
  TSink sink;
  sink.Memory = &aOut;
  sink.MaxSize = aMaxSize;
  if (Transfer(aName, sink, aFailure)) return true;
  // Drops the part that arrived before the failure, so the caller never sees a truncated file.
  aOut.clear();
  return false;
}

bool TUpdateTransport::FetchToFile(const QString& aName, const QString& aPath, qint64 aMaxSize,
                                   const std::function<void(qint64)>& aProgress,
                                   TTransferFailure* aFailure) {
  const QByteArray path = QFile::encodeName(aPath);
  // O_EXCL refuses a path that already exists, so the unlink after a failure can only remove a
  // file created here.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return Failed(aFailure, TTransferError::LocalWrite,
                  QStringLiteral("could not create the temporary file: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno))));
  TSink sink;
  sink.Fd = fd;
  sink.MaxSize = aMaxSize;
  sink.Progress = &aProgress;
  bool ok = Transfer(aName, sink, aFailure);
  // A full disk or a device error may show only at fsync or close, so either one still turns a
  // finished transfer into a failure.
  if (ok && ::fsync(fd) != 0)
    ok = Failed(aFailure, TTransferError::LocalWrite,
                QStringLiteral("could not write the temporary file"));
  // close comes first in the condition so that it runs on failure too; testing ok after it keeps
  // the first failure's reason from being overwritten.
  if (::close(fd) != 0 && ok)
    ok = Failed(aFailure, TTransferError::LocalWrite,
                QStringLiteral("could not write the temporary file"));
  if (!ok) ::unlink(path.constData());
  return ok;
}

} // namespace od
