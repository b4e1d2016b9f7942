#pragma once
// Links to a moment of a lesson: a project file with a media fragment after "#", as the W3C
// media fragments write it, "PROJECT.mmrk#t=83", "#t=0:01:23.5", "#mark=Introdução", or the
// same as a file:// URI ("file:///aulas/PROJECT.mmrk#t=83"). The time is normal play time:
// seconds ("83", "83.25"), minutes and seconds ("1:23") or hours, minutes and seconds
// ("0:01:23.5"), optionally after "npt:"; of a range "t=83,90" only the start counts. A mark's
// name is percent-encoded where it must be. Other fragment keys are passed over.

#include <QString>
#include <QUrl>
#include <optional>

namespace od {

struct TMomentLink {
  // The project's file: the argument itself, or the part before the fragment, or the local
  // path of a file:// URI.
  QString project;
  // Where to start: the mark's name when the fragment names one (it wins over a time), else
  // the time in milliseconds; neither when the link names no moment.
  QString mark;
  std::optional<qint64> startMs;

  bool hasMoment() const { return !mark.isEmpty() || startMs.has_value(); }
};

// Reads a command-line argument or a handed URI. A path that exists as it stands is a file
// whose name holds "#", not a link; a path whose part after the last "#" names no moment is
// taken whole (and found missing when opened). A file:// URI's fragment that names no moment
// is passed over.
TMomentLink ParseMomentLink(const QString& aArgument);

// A normal-play-time value ("83", "83.250", "1:23", "0:01:23.5", "npt:83"), in milliseconds;
// none when it is not one. Fractions beyond milliseconds are cut.
std::optional<qint64> ParseMomentTime(QStringView aText);

// The fragment that names aLink's moment ("t=83.25", "mark=Introdução", "mark=A%26B"); empty
// for none.
QString MomentFragment(const TMomentLink& aLink);
// The link to aMs of project file aProject (an absolute path): "/path/PROJECT.mmrk#t=83.25".
QString MomentLinkText(const QString& aProject, qint64 aMs);
// aLink as a file:// URI (its project an absolute path).
QUrl MomentLinkUrl(const TMomentLink& aLink);

} // namespace od
