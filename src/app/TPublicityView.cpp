#include "app/TPublicityView.h"

#include "common/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <optional>
#include <unistd.h>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
// Chromium inside Qt WebEngine frees some of its own objects through a type of another size,
// which AddressSanitizer stops at; that check stays off in every program that may load the web
// view. Options given in ASAN_OPTIONS still win.
extern "C" __attribute__((used)) const char* __asan_default_options() {
  return "new_delete_type_mismatch=0";
}
#endif

// Qt's own (qopenglcontext_p.h): the OpenGL context that every context the application makes
// shares with.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* aContext);

namespace od {

Q_LOGGING_CATEGORY(lcWebView, "od.webview", QtInfoMsg)

const char WebViewPluginFile[] = "ovrimo-dezire-webview.so";

void PrepareWebEngine() {
  if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

namespace {

std::optional<QString> PluginFolder;

QStringList PluginFolders() {
  if (PluginFolder) return {*PluginFolder};
  const QString own = QCoreApplication::applicationDirPath();
  return {own, QDir::cleanPath(own + QStringLiteral("/../lib/ovrimo-dezire/plugins"))};
}

// The web engine draws through OpenGL contexts that share with one the application holds. Qt
// makes that one as the application starts when asked (Qt::AA_ShareOpenGLContexts), which on X
// loads the OpenGL driver at every start, for a tenth of a second and some 50 MB, for a page
// few starts show. It is made here instead, before the plug-in first loads the engine. Where
// Qt has no OpenGL (offscreen) there is none, and the engine draws its pages without it.
void ShareOpenGLContext() {
  static QOpenGLContext* shared = nullptr;
  if (shared || qt_gl_global_share_context()) return;
  shared = new QOpenGLContext;
  if (!shared->create()) {
    delete std::exchange(shared, nullptr);
    return;
  }
  qt_gl_set_global_share_context(shared);
  // After the engine's own clean-up, which it adds later.
  qAddPostRoutine([] {
    qt_gl_set_global_share_context(nullptr);
    delete std::exchange(shared, nullptr);
  });
}

struct TLoadedPlugin {
  QString FPath;
  TWebViewFactory* FFactory = nullptr;
};

// The plug-in from the first folder that holds one that loads; none when no folder does. Looked
// for again only when the folders change. A library once loaded stays: the web engine cannot be
// unloaded.
const TLoadedPlugin& WebViewPlugin() {
  static QStringList lookedIn;
  static TLoadedPlugin plugin;
  const QStringList folders = PluginFolders();
  if (folders == lookedIn) return plugin;
  lookedIn = folders;
  plugin = {};
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(QLatin1String(WebViewPluginFile));
    if (!QFileInfo(path).isFile()) continue;
    ShareOpenGLContext();
    QPluginLoader loader(path);
    if (auto* factory = qobject_cast<TWebViewFactory*>(loader.instance())) {
      qCInfo(lcWebView).noquote() << "web view from" << path;
      plugin = {path, factory};
      return plugin;
    }
    qCWarning(lcWebView).noquote()
        << "the web view" << path << "could not be loaded:" << loader.errorString();
  }
  qCInfo(lcWebView).noquote() << "no web view in" << folders.join(QLatin1String(", "))
                              << "- the publicity tab shows the program's own page";
  return plugin;
}

// Milliseconds between the window reaching the screen and the web engine starting, so that
// the window's first paint and whatever else was queued with it come first.
constexpr int kEngineDelay = 50;

bool HasScheme(const QUrl& aUrl, std::initializer_list<QLatin1String> aSchemes) {
  const QString scheme = aUrl.scheme();
  for (QLatin1String s : aSchemes)
    if (scheme.compare(s, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A web address: the only kind the view loads.
bool IsWeb(const QUrl& aUrl) {
  return HasScheme(aUrl, {QLatin1String("http"), QLatin1String("https")});
}

} // namespace

void SetWebViewPluginFolder(const QString& aFolder) {
  PluginFolder = aFolder;
}

QString WebViewPluginPath() {
  return WebViewPlugin().FPath;
}

TNavigationVerdict JudgePublicityNavigation(const QUrl& aUrl, TNavigationKind aKind,
                                            bool aIsMainFrame, const QString& aSiteHost,
                                            bool aByUser) {
  const bool onSite = IsWeb(aUrl) && !aSiteHost.isEmpty() &&
                      aUrl.host().compare(aSiteHost, Qt::CaseInsensitive) == 0;
  if (!aByUser) {
    // A window the page opens on its own shows nowhere; a link it follows on its own is its
    // script's doing.
    if (aKind == TNavigationKind::NewWindow) return TNavigationVerdict::Refuse;
    if (aKind == TNavigationKind::LinkClicked) aKind = TNavigationKind::Script;
  }
  if (aKind == TNavigationKind::LinkClicked || aKind == TNavigationKind::NewWindow) {
    if (onSite) return TNavigationVerdict::Load;
    return IsWeb(aUrl) || HasScheme(aUrl, {QLatin1String("mailto")})
               ? TNavigationVerdict::OpenOutside
               : TNavigationVerdict::Refuse;
  }
  // What a page builds inside itself (a frame's empty document, a script's blob) stays in it.
  if (HasScheme(aUrl, {QLatin1String("about"), QLatin1String("data"), QLatin1String("blob")}))
    return TNavigationVerdict::Load;
  if (!IsWeb(aUrl)) return TNavigationVerdict::Refuse;
  // A form or a script may not take the page itself off the site.
  const bool scripted = aKind == TNavigationKind::FormSubmitted || aKind == TNavigationKind::Script;
  return aIsMainFrame && scripted && !onSite ? TNavigationVerdict::Refuse
                                             : TNavigationVerdict::Load;
}

TPublicityView::TPublicityView(QWidget* aParent) : QWidget(aParent) {
  setObjectName(QStringLiteral("wb1"));
  FStack = new QStackedLayout(this);
  FStack->setContentsMargins(0, 0, 0, 0);

  FOwnPage = new QWidget(this);
  FOwnPage->setObjectName(QStringLiteral("ownPage"));
  auto* own = new QVBoxLayout(FOwnPage);
  own->setContentsMargins(24, 24, 24, 24);
  auto* title = new QLabel(QStringLiteral("Ovrimo Dezire"), FOwnPage);
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  title->setFont(big);
  own->addWidget(title);
  for (QLabel** text : {&FWelcome, &FHowToOpen, &FNoWebView}) {
    *text = new QLabel(FOwnPage);
    (*text)->setTextFormat(Qt::PlainText);
    (*text)->setWordWrap(true);
    (*text)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    own->addWidget(*text);
  }
  FNoWebView->setObjectName(QStringLiteral("lblNoWebView"));
  FOpenInBrowser = new QPushButton(FOwnPage);
  FOpenInBrowser->setObjectName(QStringLiteral("btnOpenInBrowser"));
  connect(FOpenInBrowser, &QPushButton::clicked, this, &TPublicityView::OpenInBrowser);
  own->addWidget(FOpenInBrowser, 0, Qt::AlignLeft);
  own->addStretch(1);
  FStack->addWidget(FOwnPage);

  FLoadFailedText = new QLabel(this);
  FLoadFailedText->setObjectName(QStringLiteral("lblLoadFailed"));
  FLoadFailedText->setAlignment(Qt::AlignCenter);
  FLoadFailedText->setWordWrap(true);
  FLoadFailedText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FStack->addWidget(FLoadFailedText);
  RetranslateUi();
  ShowOwnPage();
}

TPublicityView::~TPublicityView() = default;

void TPublicityView::SetAddress(const QUrl& aAddress) {
  FAddress = aAddress;
  if (FView)
    ShowPage();
  else
    ShowOwnPage();
  if (isVisible()) StartWhenOnScreen();
}

bool TPublicityView::isLoadFailed() const {
  return FLoadFailed;
}

bool TPublicityView::isOwnPageShown() const {
  return FStack->currentWidget() == FOwnPage;
}

void TPublicityView::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  StartWhenOnScreen();
}

void TPublicityView::StartWhenOnScreen() {
  if (FView || FEngineQueued || FEngineMissing || FAddress.isEmpty()) return;
  // The web engine takes a few hundred milliseconds to start: the window paints first, and the
  // engine starts shortly after the window is on the screen.
  QWindow* handle = window()->windowHandle();
  if (handle && !handle->isExposed()) {
    handle->installEventFilter(this);
  } else {
    QueueEngine();
  }
}

bool TPublicityView::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched->isWidgetType()) {
    // The web view or one of its widgets.
    if (aEvent->type() == QEvent::ChildAdded)
      WatchInput(static_cast<QChildEvent*>(aEvent)->child());
    else
      NoteInput(aEvent);
  } else if (aEvent->type() == QEvent::Expose && aWatched == window()->windowHandle() &&
             window()->windowHandle()->isExposed()) {
    aWatched->removeEventFilter(this);
    QueueEngine();
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

// The engine reports a script's change of address as a followed link, and counts a pop-up as
// the user's for seconds after a click, so that a timer the click started gets it. What the user
// does in the view is the one sign of a click that a page cannot give. The view takes the input
// in widgets of the engine's own, made as pages come and replaced as another site's page gets a
// process of its own: each is watched as it comes.
void TPublicityView::WatchInput(QObject* aObject) {
  if (!aObject->isWidgetType()) return;
  aObject->installEventFilter(this);
  for (QObject* child : aObject->children())
    WatchInput(child);
}

void TPublicityView::NoteInput(QEvent* aEvent) {
  bool press = false;
  switch (aEvent->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::TouchBegin:
    press = true;
    break;
  case QEvent::KeyPress:
    press = true;
    [[fallthrough]];
  case QEvent::KeyRelease:
    // A key held down is one press.
    if (static_cast<QKeyEvent*>(aEvent)->isAutoRepeat()) return;
    break;
  case QEvent::MouseButtonRelease:
  case QEvent::TouchEnd:
    break;
  default:
    return;
  }
  if (!FClock.isValid()) FClock.start();
  const qint64 now = FClock.elapsed();
  if (press) {
    FPresses.removeIf([now](qint64 aAt) { return now - aAt > PublicityGestureMs; });
    FPresses << now;
  } else if (!FPresses.isEmpty()) {
    // A release ends the press before it, if no navigation has taken that yet: a link is
    // followed as the button goes up, and a button held long still gives the page its one
    // navigation. A release gives no second one.
    FPresses.last() = now;
  }
}

bool TPublicityView::TakeGesture() {
  const qint64 now = FClock.isValid() ? FClock.elapsed() : 0;
  while (!FPresses.isEmpty()) {
    if (now - FPresses.takeFirst() <= PublicityGestureMs) return true;
  }
  return false;
}

void TPublicityView::QueueEngine() {
  if (FEngineQueued) return;
  FEngineQueued = true;
  QTimer::singleShot(kEngineDelay, this, [this] {
    if (!FView) CreateEngine();
  });
}

void TPublicityView::changeEvent(QEvent* aEvent) {
  QWidget::changeEvent(aEvent);
  if (aEvent->type() == QEvent::LanguageChange) RetranslateUi();
}

void TPublicityView::CreateEngine() {
  TWebViewFactory* factory = WebViewPlugin().FFactory;
  if (!factory) {
    FEngineMissing = true;
    ShowOwnPage();
    return;
  }
  TWebViewHooks hooks;
  hooks.Judge = [this](const QUrl& aUrl, TNavigationKind aKind, bool aIsMainFrame) {
    // One press, one navigation that may count as the user's: a page that turns a click into a
    // burst of changes of address gets the first.
    const bool byUser =
        (aKind == TNavigationKind::LinkClicked || aKind == TNavigationKind::NewWindow) &&
        TakeGesture();
    return JudgePublicityNavigation(aUrl, aKind, aIsMainFrame, FAddress.host(), byUser);
  };
  hooks.OpenOutside = [this](const QUrl& aUrl) {
    ShellOpen(this, WithoutMailAttachments(aUrl).toString(QUrl::FullyEncoded),
              QStringLiteral("URL"), QString());
  };
  hooks.LoadFailed = [this] { ShowLoadFailure(); };
  FView = factory->CreateView(this, std::move(hooks));
  WatchInput(FView->Widget());
  FStack->addWidget(FView->Widget());
  ShowPage();
}

void TPublicityView::ShowPage() {
  FLoadFailed = false;
  if (FAddress.isEmpty()) {
    ShowOwnPage();
    return;
  }
  FStack->setCurrentWidget(FView->Widget());
  FView->Load(FAddress);
}

void TPublicityView::ShowOwnPage() {
  FLoadFailed = false;
  // The maker's page is offered in the browser only where the view cannot show it.
  const bool offerBrowser = FEngineMissing && !FAddress.isEmpty();
  FNoWebView->setVisible(offerBrowser);
  FOpenInBrowser->setVisible(offerBrowser);
  FStack->setCurrentWidget(FOwnPage);
}

void TPublicityView::ShowLoadFailure() {
  FLoadFailed = true;
  FStack->setCurrentWidget(FLoadFailedText);
}

void TPublicityView::OpenInBrowser() {
  if (IsWeb(FAddress))
    ShellOpen(this, FAddress.toString(QUrl::FullyEncoded), QStringLiteral("URL"), QString());
}

void TPublicityView::RetranslateUi() {
  FLoadFailedText->setText(tr("Não foi possível carregar a página.") + QStringLiteral("\n") +
                           tr("Verifique a conexão com a internet."));
  FWelcome->setText(tr("Bem-vindo! O Ovrimo Dezire reproduz projetos de marcação: o vídeo com as "
                       "marcas, as notas e os links que o autor fez nele."));
  FHowToOpen->setText(tr("Abra um projeto (.mmrk) na aba \"Projeto\", arraste um arquivo para esta "
                         "janela ou dê um duplo clique num projeto no gerenciador de arquivos."));
  FNoWebView->setText(tr("A página do Ovrimo não pode ser mostrada aqui: o componente de páginas "
                         "da web (pacote %1) não está instalado.")
                          .arg(QStringLiteral("ovrimo-dezire-webview")));
  FOpenInBrowser->setText(tr("Abrir a página no navegador"));
}

} // namespace od
