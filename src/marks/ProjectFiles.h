#pragma once
// Names that a project file's path gives: its project name and section, whether the name is
// one the player opens, and the media file that must lie beside it.

#include <QString>

namespace od {

// The file-name part of aPath cut before its first "." and then before its first "@" ("None"
// for a name that begins with "."): "Aula 1@Resumo.mmrk" gives "Aula 1".
QString MarkProjectName(const QString& aPath);
// "Project@" + the project name: the section that holds the media fields and description.
QString MarkProjectSection(const QString& aPath);

// The name check of an opening, on the file name alone (folders may hold "." and "@"): at most
// one "@", and at most one "." after it (in the whole name when it has no "@").
bool ProjectNameOk(const QString& aPath);
// The message an opening shows when the name check fails.
QString ProjectNameMessage();
// The message an opening shows when the media is not beside the project.
QString MediaNotFoundMessage();

// Whether aMediaFileExt can be the extension of a file beside the project: it holds no "/" (with
// one, "mp4/../../x.mp4" names a file in another folder) and no NUL (the system would cut the
// name there and open another file than the one named). A ".." or a control character without
// a "/" still names a file in the project's folder, and is left to the media's own name.
bool MediaExtOk(const QString& aMediaFileExt);
// The message an opening shows when the extension fails MediaExtOk.
QString MediaExtMessage();

// Where the media of a project must lie: the project's folder, the project name with blanks
// around it trimmed, "." and aMediaFileExt; empty when aMediaFileExt fails MediaExtOk, so that
// no caller opens or names a file elsewhere.
QString MediaFullNameFor(const QString& aPath, const QString& aMediaFileExt);

} // namespace od
