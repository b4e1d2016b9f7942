#pragma once
// Fetching the update's files over FTP, FTPS, HTTP or HTTPS with libcurl. Calls block: run them
// on a worker thread. Credentials go to libcurl on their own, never inside an address, so no
// address that is shown or logged carries them.

#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

namespace od {

// What kept a transfer from ending well, as far as the user needs to know.
enum class TTransferError {
  NoError,
  Cancelled,
  NoConnection, // the host was not found, or did not accept the connection
  LoginRefused, // the server refused the account (or access to the file)
  NotFound,     // the file, or its folder, is not on the server
  TooLarge,     // the file is larger than it may be
  LocalWrite,   // the local copy could not be written
  TimedOut,     // the server stopped answering
  OutOfTime,    // the transfers ran past the time they were given (SetTimeLimit)
  Tls,          // no secure connection could be made
  Other,
};

// A failed transfer: its kind and, for the log only, the library's own words (never the
// password).
struct TTransferFailure {
  TTransferError Kind = TTransferError::NoError;
  QString Text;
};

class TUpdateTransport {
public:
  explicit TUpdateTransport(const TUpdateSettings& aSettings);

  // The address of aName (a path under the update folder), without credentials.
  QString UrlFor(const QString& aName) const;

  // Fetches aName whole into aOut, refusing more than aMaxSize bytes. False with aFailure set on
  // any failure.
  bool Fetch(const QString& aName, QByteArray& aOut, qint64 aMaxSize, TTransferFailure* aFailure);

  // Fetches aName into the new file aPath, refusing more than aMaxSize bytes; aProgress
  // receives the bytes received so far (on the calling thread). The file is flushed to the disk.
  // On failure the file is removed.
  bool FetchToFile(const QString& aName, const QString& aPath, qint64 aMaxSize,
                   const std::function<void(qint64)>& aProgress, TTransferFailure* aFailure);

  // From now on, every transfer ends (OutOfTime) once aSeconds have passed from this call. The
  // calling thread, before the transfers.
  void SetTimeLimit(int aSeconds) {
    FDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(aSeconds);
  }

  // Stops the transfer under way, and any later one, at once. Any thread.
  void Cancel() { FCancelled.store(true); }
  bool Cancelled() const { return FCancelled.load(); }

  struct TSink; // where one transfer's bytes go

private:
  bool Transfer(const QString& aName, TSink& aSink, TTransferFailure* aFailure);

  TUpdateSettings FSettings;
  std::atomic<bool> FCancelled{false};
  std::optional<std::chrono::steady_clock::time_point> FDeadline;
};

} // namespace od
