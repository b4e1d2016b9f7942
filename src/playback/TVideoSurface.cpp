#include "playback/TVideoSurface.h"

#include "playback/PlaybackLog.h"

#include <QGenericMatrix>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPalette>
#include <memory>

namespace od {

namespace {

// Whether this process draws with OpenGL: not on the platforms without windows, not where no
// OpenGL context can be made (a Wayland compositor without it, a broken driver), and not where
// OpenGL is itself drawn by the processor (Mesa's llvmpipe, under Xvfb or in a virtual machine):
// there, with Qt composing the widget into its window through OpenGL too, it cost 3.3-3.9 cores
// for 1080p at 30 pictures a second in a 1280x720 area, against about one core drawing
// without it (cost_bench). OD_VIDEO_SOFTWARE=1 draws without OpenGL anyway, =0 with it wherever
// a context can be made. Asked once: the answer loads the OpenGL driver.
bool OpenGLUsable() {
  const QString platform = QGuiApplication::platformName();
  if (platform.isEmpty() || platform == QLatin1String("offscreen") ||
      platform == QLatin1String("minimal"))
    return false;
  const QByteArray choice = qgetenv("OD_VIDEO_SOFTWARE");
  if (choice == "1") return false;
  QOpenGLContext context;
  if (!context.create()) return false;
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
  const QByteArray renderer =
      reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  context.doneCurrent();
  const bool processor = renderer.contains("llvmpipe") || renderer.contains("softpipe") ||
                         renderer.contains("Software Rasterizer") || renderer.contains("swrast");
  return !processor || choice == "0";
}

// Limited-range Y'CbCr to R'G'B', rows of the matrix (Qt's generic matrix is built from rows).
const float kBt601[9] = {1.164f, 0.0f, 1.596f, 1.164f, -0.392f, -0.813f, 1.164f, 2.017f, 0.0f};
const float kBt709[9] = {1.164f, 0.0f, 1.793f, 1.164f, -0.213f, -0.533f, 1.164f, 2.112f, 0.0f};

const char kVertexShader[] = R"(
attribute vec2 aPosition;
attribute vec2 aTexture;
varying vec2 vTexture;
void main() {
  vTexture = aTexture;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

const char kFragmentShader[] = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
varying vec2 vTexture;
uniform sampler2D uY;
uniform sampler2D uU;
uniform sampler2D uV;
uniform mat3 uMatrix;
void main() {
  vec3 yuv = vec3(texture2D(uY, vTexture).r - 0.0627451, texture2D(uU, vTexture).r - 0.5019608,
                  texture2D(uV, vTexture).r - 0.5019608);
  gl_FragColor = vec4(clamp(uMatrix * yuv, 0.0, 1.0), 1.0);
}
)";

} // namespace

// The OpenGL drawing: a child that covers the surface and lets every mouse event through to it.
// The picture's planes are uploaded once per picture; a repaint of the same picture (a resize)
// only draws.
class TVideoGlView final : public QOpenGLWidget, protected QOpenGLFunctions {
public:
  explicit TVideoGlView(TVideoSurface* aSurface) : QOpenGLWidget(aSurface), FSurface(aSurface) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  ~TVideoGlView() override {
    // The context goes with QOpenGLWidget, after this object's members.
    disconnect(FContextGoes);
    makeCurrent();
    Release();
    doneCurrent();
  }

protected:
  void initializeGL() override {
    initializeOpenGLFunctions();
    // A context made again (the surface moved to another window) starts from nothing.
    Release();
    disconnect(FContextGoes);
    FContextGoes = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
      makeCurrent();
      Release();
      doneCurrent();
    });
    const QSurfaceFormat format = context()->format();
    // Single-channel textures: luminance wherever it exists (OpenGL ES, compatibility
    // profiles), red in a core profile.
    const bool core = !context()->isOpenGLES() && format.profile() == QSurfaceFormat::CoreProfile;
    FInternal = core ? GL_R8 : GL_LUMINANCE;
    FFormat = core ? GL_RED : GL_LUMINANCE;
    FRowLength = !context()->isOpenGLES() || format.majorVersion() >= 3;
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) ||
        !program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader)) {
      qCWarning(lcPlayback).noquote()
          << QStringLiteral("video shader failed log=%1").arg(LogQuoted(program->log()));
      return;
    }
    program->bindAttributeLocation("aPosition", 0);
    program->bindAttributeLocation("aTexture", 1);
    if (!program->link()) {
      qCWarning(lcPlayback).noquote()
          << QStringLiteral("video shader failed log=%1").arg(LogQuoted(program->log()));
      return;
    }
    program->bind();
    program->setUniformValue("uY", 0);
    program->setUniformValue("uU", 1);
    program->setUniformValue("uV", 2);
    program->release();
    // A strip over the whole viewport: position, then texture coordinate (the picture's first
    // line at the top).
    const GLfloat quad[] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
    FQuad.create();
    FQuad.bind();
    FQuad.allocate(quad, sizeof quad);
    FQuad.release();
    glGenTextures(3, FTextures);
    for (GLuint texture : FTextures) {
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    FProgram = std::move(program);
  }

  void paintGL() override {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const TVideoPicture& picture = FSurface->FPicture;
    if (!FProgram || picture.isNull()) return;
    if (!picture.Is(FUploaded)) Upload(picture);
    const qreal ratio = devicePixelRatioF();
    const QSize area(qRound(width() * ratio), qRound(height() * ratio));
    const QRect place = TVideoSurface::PictureRect(area, FSurface->Shape());
    if (place.isEmpty()) return;
    // OpenGL counts lines from the bottom.
    glViewport(place.x(), area.height() - place.y() - place.height(), place.width(),
               place.height());
    FProgram->bind();
    FProgram->setUniformValue("uMatrix",
                              QMatrix3x3(picture.Size().height() > 576 ? kBt709 : kBt601));
    for (int plane = 0; plane < 3; ++plane) {
      glActiveTexture(GLenum(GL_TEXTURE0 + plane));
      glBindTexture(GL_TEXTURE_2D, FTextures[plane]);
    }
    FQuad.bind();
    FProgram->enableAttributeArray(0);
    FProgram->enableAttributeArray(1);
    FProgram->setAttributeBuffer(0, GL_FLOAT, 0, 2, 4 * sizeof(GLfloat));
    FProgram->setAttributeBuffer(1, GL_FLOAT, 2 * sizeof(GLfloat), 2, 4 * sizeof(GLfloat));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    FProgram->disableAttributeArray(0);
    FProgram->disableAttributeArray(1);
    FQuad.release();
    for (int plane = 2; plane >= 0; --plane) {
      glActiveTexture(GLenum(GL_TEXTURE0 + plane));
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    FProgram->release();
  }

private:
  void Upload(const TVideoPicture& aPicture) {
    const TVideoFormat& format = aPicture.Format();
    const bool sized = FUploaded.isNull() || !(FUploaded.Format() == format);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int plane = 0; plane < 3; ++plane) {
      const int width = plane == 0 ? format.FSize.width() : (format.FSize.width() + 1) / 2;
      const int lines = format.FLines[plane];
      const int pitch = format.FPitch[plane];
      const uchar* pixels = aPicture.Plane(plane);
      glBindTexture(GL_TEXTURE_2D, FTextures[plane]);
      if (sized)
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(FInternal), width, lines, 0, FFormat, GL_UNSIGNED_BYTE,
                     nullptr);
      if (pitch == width) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, lines, FFormat, GL_UNSIGNED_BYTE, pixels);
      } else if (FRowLength) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, lines, FFormat, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      } else {
        for (int line = 0; line < lines; ++line)
          glTexSubImage2D(GL_TEXTURE_2D, 0, 0, line, width, 1, FFormat, GL_UNSIGNED_BYTE,
                          pixels + size_t(line) * size_t(pitch));
      }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    FUploaded = aPicture;
  }

  // Context current.
  void Release() {
    if (FTextures[0]) glDeleteTextures(3, FTextures);
    for (GLuint& texture : FTextures)
      texture = 0;
    if (FQuad.isCreated()) FQuad.destroy();
    FProgram.reset();
    FUploaded = {};
  }

  TVideoSurface* FSurface;
  std::unique_ptr<QOpenGLShaderProgram> FProgram;
  QOpenGLBuffer FQuad{QOpenGLBuffer::VertexBuffer};
  GLuint FTextures[3] = {0, 0, 0};
  GLenum FInternal = GL_LUMINANCE;
  GLenum FFormat = GL_LUMINANCE;
  bool FRowLength = false;
  // The picture the textures hold.
  TVideoPicture FUploaded;
  QMetaObject::Connection FContextGoes;
};

TVideoSurface::TDrawing TVideoSurface::Drawing() {
  static const TDrawing drawing = OpenGLUsable() ? TDrawing::OpenGL : TDrawing::Software;
  return drawing;
}

TVideoSurface::TVideoSurface(QWidget* aParent) : QWidget(aParent) {
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  if (Drawing() == TDrawing::OpenGL) {
    FGl = new TVideoGlView(this);
    FGl->setGeometry(rect());
  } else {
    // Painted whole, black included.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
}

TVideoSurface::~TVideoSurface() = default;

QSize TVideoSurface::Shape() const {
  return FShape.isEmpty() ? FPicture.Size() : FShape;
}

void TVideoSurface::ShowPicture(const TVideoPicture& aPicture, const QSize& aShape) {
  FPicture = aPicture;
  FShape = aShape;
  if (FGl)
    FGl->update();
  else
    update();
}

void TVideoSurface::Clear() {
  if (FPicture.isNull()) return;
  FPicture = {};
  FImage = {};
  FImageOf = {};
  if (FGl)
    FGl->update();
  else
    update();
}

QRect TVideoSurface::PictureRect(const QSize& aArea, const QSize& aShape) {
  if (aShape.isEmpty() || aArea.isEmpty()) return {};
  // As wide as the area, unless the picture is then too tall: then as tall as the area.
  qint64 width = aArea.width();
  qint64 height = (width * aShape.height() + aShape.width() / 2) / aShape.width();
  if (height > aArea.height()) {
    height = aArea.height();
    width = (height * aShape.width() + aShape.height() / 2) / aShape.height();
  }
  width = std::max<qint64>(1, width);
  height = std::max<qint64>(1, height);
  return QRect(int((aArea.width() - width) / 2), int((aArea.height() - height) / 2), int(width),
               int(height));
}

void TVideoSurface::paintEvent(QPaintEvent*) {
  if (FGl) return;
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (FPicture.isNull()) return;
  if (!FPicture.Is(FImageOf)) {
    FPicture.ToImage(FImage);
    FImageOf = FPicture;
  }
  // In device pixels, where the OpenGL drawing places it too.
  const qreal ratio = devicePixelRatioF();
  const QRect place =
      PictureRect(QSize(qRound(width() * ratio), qRound(height() * ratio)), Shape());
  if (place.isEmpty() || FImage.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(
      QRectF(place.x() / ratio, place.y() / ratio, place.width() / ratio, place.height() / ratio),
      FImage);
}

void TVideoSurface::resizeEvent(QResizeEvent* aEvent) {
  if (FGl) FGl->setGeometry(rect());
  QWidget::resizeEvent(aEvent);
}

void TVideoSurface::mousePressEvent(QMouseEvent* aEvent) {
  FPressed = aEvent->button() == Qt::LeftButton;
  aEvent->accept();
}

void TVideoSurface::mouseReleaseEvent(QMouseEvent* aEvent) {
  const bool click = FPressed && aEvent->button() == Qt::LeftButton &&
                     rect().contains(aEvent->position().toPoint());
  FPressed = false;
  aEvent->accept();
  if (click) emit OnClick();
}

void TVideoSurface::mouseDoubleClickEvent(QMouseEvent* aEvent) {
  aEvent->accept();
  if (aEvent->button() == Qt::LeftButton) emit OnDblClick();
}

} // namespace od
