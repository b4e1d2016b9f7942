#pragma once
// One link of a point note: a web address, a file, a folder of slide pictures or a mark of
// another project, and what following it does.

#include <QString>
#include <functional>

namespace od {

enum TPointNoteLinkType { pnltURL, pnltFile, pnltMarca, pnltFolder, pnltNone };

// Handlers the viewer attaches to mark and folder links. aLink is the path of the project file
// that holds the mark, aMarca the mark's name; aFolder the folder of slide pictures.
using TOnJumpMarca = std::function<void(const QString& aLink, const QString& aMarca)>;
using TOnJumpFolder = std::function<void(const QString& aFolder)>;

// What following a link came to. A link comes from a file made elsewhere and may be followed
// without the user asking (auto-open links), so a target that would start a program is
// refused; the message says why, in the user's words, for the windows to show.
enum class TJumpOutcome {
  joFollowed, // handed to the desktop's opener or to a handler
  joNothing,  // a link without a kind, or a mark or folder link without a handler
  joRefused,  // not opened; see the message
  joFailed,   // a mark link whose project could not be opened, as its follower learns later
};

class TJumpResult {
public:
  TJumpResult(TJumpOutcome aOutcome = TJumpOutcome::joNothing, const QString& aMessage = {})
      : FOutcome(aOutcome), FMessage(aMessage) {}
  TJumpOutcome iOutcome() const { return FOutcome; }
  QString iMessage() const { return FMessage; }
  bool isRefused() const { return FOutcome == TJumpOutcome::joRefused; }

private:
  TJumpOutcome FOutcome;
  QString FMessage;
};

// A link target as the program uses it. A relative path in a project file is relative to the
// folder of the project file (aBaseFolder); backslashes in it are taken as folder separators,
// as the authoring tool writes them. Absolute paths, Windows drive paths and an empty
// aBaseFolder leave the target as it stands.
QString ResolveLinkTarget(const QString& aLink, const QString& aBaseFolder);

// Why a link of this kind and (resolved) target would be refused, or an empty text when it may
// be opened. Web links: http, https, mailto and ftp only. File links: judged by the file they
// lead to, which must be a folder or a regular file that the desktop's opener would show, not
// run: no execute bit, not a desktop entry (by name or by content), not a system file, and of
// no type the MIME database gives a program, a script, a Windows or Java program or an
// application's shortcut, by the link's or the file's name or by the file's first bytes (a
// script's text only when the name gives no type). Mark links: an existing regular ".mmrk"
// file (any letter case) of at most MaxProjectFileSize bytes. Folder links are never refused.
QString LinkRefusal(TPointNoteLinkType aType, const QString& aTarget);

class TPointNoteLink {
public:
  TPointNoteLink() = default;
  TPointNoteLink(const TPointNoteLink&) = delete;
  TPointNoteLink& operator=(const TPointNoteLink&) = delete;

  QString iNomeExibicao() const { return FNomeExibicao; }
  void SetiNomeExibicao(const QString& aValue) { FNomeExibicao = aValue; }
  QString iLink() const { return FLink; }
  void SetiLink(const QString& aValue) { FLink = aValue; }
  TPointNoteLinkType iType() const { return FType; }
  void SetiType(TPointNoteLinkType aValue) { FType = aValue; }
  QString iMarkName() const { return FMarkName; }
  void SetiMarkName(const QString& aValue) { FMarkName = aValue; }
  bool isDeleted() const { return FDeleted; }
  void SetisDeleted(bool aValue) { FDeleted = aValue; }
  bool iAutoOpen() const { return FAutoOpen; }
  void SetiAutoOpen(bool aValue) { FAutoOpen = aValue; }
  TOnJumpMarca iOnDelegaMarca() const { return FOnJumpMarca; }
  void SetiOnDelegaMarca(TOnJumpMarca aValue) { FOnJumpMarca = std::move(aValue); }
  TOnJumpFolder iOnDelegaFolder() const { return FOnJumpFolder; }
  void SetiOnDelegaFolder(TOnJumpFolder aValue) { FOnJumpFolder = std::move(aValue); }
  // The folder that a relative target is taken from: the project file's folder, set by the
  // project for the links it reads or inserts. Empty: targets are used as they stand.
  QString iBaseFolder() const { return FBaseFolder; }
  void SetiBaseFolder(const QString& aValue) { FBaseFolder = aValue; }

  void Delete(bool aDelete) { FDeleted = aDelete; }
  // Takes the kind from its text, in any ASCII letter case; any other text, "NONE" and the
  // empty text included, leaves the kind as it was.
  void SetType(const QString& aType);
  QString GetTypeStr() const;
  // iLink resolved against iBaseFolder.
  QString TargetPath() const;
  // Follows the link: web addresses (http, https, mailto, ftp only; a mailto address loses its
  // "attach" and "attachment" parameters) and files go to the desktop's opener, mark and folder
  // links to their handlers. A refused link is logged.
  // aOpened, when given, is told later whether the desktop's opener managed to open a web or
  // file link (see ShellOpen); other kinds never call it.
  TJumpResult Jump(std::function<void(bool aOk)> aOpened = {}) const;
  // What following the link would come to, without following it or calling a handler: refused
  // (logged as Jump logs it), nothing for a link without a kind, else followed. For a caller
  // that carries out mark and folder links itself.
  TJumpResult Judge() const;

private:
  QString FNomeExibicao;
  QString FLink;
  TPointNoteLinkType FType = pnltNone;
  QString FMarkName;
  bool FDeleted = false;
  bool FAutoOpen = false;
  TOnJumpMarca FOnJumpMarca;
  TOnJumpFolder FOnJumpFolder;
  QString FBaseFolder;
};

} // namespace od
