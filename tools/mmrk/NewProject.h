#pragma once
// mmrk new MEDIA --from FILE [--name MARKSET] [-o PROJECT] [--force]: a project for a media
// file from a list of chapters (timestamp lines, WebVTT, ffmetadata, Matroska chapters).

#include <QStringList>

namespace od {

class TToolIo;

// The mark set (and default group) of a new project when --name is not given.
inline constexpr char DefaultMarkSet[] = "chapters";

// aArgs: what follows "new".
int RunNew(TToolIo& aIo, const QStringList& aArgs);

// The fewest bytes a project of marks named aNames takes as the script store writes it (in
// either of its encodings, with the shortest times and numbers), so that one past the size
// limit on project files is refused before anything is written.
qint64 LeastProjectBytes(const QStringList& aNames);

} // namespace od
