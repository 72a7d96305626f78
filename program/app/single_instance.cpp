#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStringList>

#include "services/errors/report_error.h"

namespace tenvik::program {

namespace {

constexpr int kConnectTimeoutMs = 2000;

// Whether an instance answers on `name`: it is sent the activation.
bool HandOver(const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.write(SingleInstance::kActivate);
  socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectTimeoutMs);
  return true;
}

// Held while a start looks for an instance and takes the name over, so two
// starts at the same moment do not both take it. The system releases it
// when its process ends, also when it is killed; nothing is written.
class StartLock {
 public:
  explicit StartLock(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~StartLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;

 private:
  int fd_;
};

}  // namespace

SingleInstance::SingleInstance(const QString& name) : name_(name) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

SingleInstance::~SingleInstance() { server_.close(); }

QString SingleInstance::DefaultName() {
  // A local socket's address holds a path of at most 107 bytes: the socket
  // goes in the first of the folders whose path leaves room for its name.
  const QString user_name = QStringLiteral("Tenvik130-%1.instance").arg(::getuid());
  QStringList places;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
    places << QDir(runtime).filePath(QStringLiteral("Tenvik130.instance"));
  }
  places << QDir(QDir::tempPath()).filePath(user_name) << QStringLiteral("/tmp/") + user_name;
  for (const QString& place : places) {
    if (QFile::encodeName(place).size() < qsizetype(sizeof(sockaddr_un::sun_path))) return place;
  }
  return places.back();
}

SingleInstance::Claim SingleInstance::ClaimOrHandOver() {
  return Trapped({"modGeneral", "ActivatePrevInstance"}, Claim::Unguarded, [&] {
    // The full path of the socket, also for a bare name (Qt puts it in the
    // temporary folder), so the lock file lies beside it.
    const QString socket_path =
        QDir::isAbsolutePath(name_) ? name_ : QDir(QDir::tempPath()).filePath(name_);
    const StartLock lock(socket_path + QStringLiteral(".lock"));
    // No socket, no instance: the usual first start spares the attempt.
    if (QFileInfo::exists(socket_path) && HandOver(name_)) return Claim::HandedOver;
    // Nobody answers: what is there is a stale socket, or nothing.
    QLocalServer::removeServer(name_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name_)) {
      ReportError(server_.errorString(), QStringLiteral("Error Listening For Other Instances"),
                  QStringLiteral("modGeneral"), QStringLiteral("ActivatePrevInstance"), false);
      return Claim::Unguarded;
    }
    return Claim::First;
  });
}

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto read = [this, socket] {
      if (socket->readAll().contains(QByteArray(kActivate).trimmed())) BringToFront();
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    if (socket->bytesAvailable() > 0) read();
  }
}

void SingleInstance::BringToFront() {
  if (window_) {
    if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
  }
  emit activated();
}

}  // namespace tenvik::program
