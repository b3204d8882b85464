// Error reports sent from any thread: the network manager stays on the application's thread,
// and a report logged on a pool thread still reaches the endpoint (a local server here).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>

#include "ui/diagnostics/diagnostic_logger.h"

using namespace linewright::ui;

namespace {

// The local server stands in for the report endpoint. It gathers request bytes until the worker's
// text has arrived, then answers 204 with no body and closes, so the request the logger sent can
// finish.
TEST(DiagnosticLoggerThreads, AReportFromAPoolThreadIsSentFromTheApplicationThread) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QByteArray received;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = server.nextPendingConnection();
    // The socket is the connection's context object, so the handler goes away with the socket.
    // Bytes are appended because a request can arrive split over several readyRead signals.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [&received, socket] {
      received += socket->readAll();
      if (received.contains("reported from a worker")) {
        socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
      }
    });
  });

  auto& logger = DiagnosticLogger::instance();
  // The sink is replaced with one that ignores every line, so only the report sending is
  // exercised.
  logger.setSink([](bool, const QString&, const DiagnosticRecord&) {});
  // listen was given no port, so serverPort is whatever free port the system picked.
  logger.setEndpoint(QStringLiteral("http://127.0.0.1:%1/errors").arg(server.serverPort()));
  QThreadPool pool;
  pool.start([] { logError("Export failed, reported from a worker"); });
  // waitForDone only guarantees that logError has returned on the worker. The report reaches the
  // server only while the application thread processes events in the loop below.
  pool.waitForDone();

  QElapsedTimer waited;
  waited.start();
  // The loop waits at most 10 seconds in slices of up to 50 ms, and stops as soon as the worker's
  // text has been received.
  while (!received.contains("reported from a worker") && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  EXPECT_TRUE(received.startsWith("POST /errors ")) << received.left(200).toStdString();
  EXPECT_TRUE(received.contains("Export failed, reported from a worker"));

  // Exactly one network manager must hang under the application object, and it must live on the
  // application's thread rather than on the pool thread that logged.
  const auto managers = QCoreApplication::instance()->findChildren<QNetworkAccessManager*>();
  ASSERT_EQ(managers.size(), 1);
  EXPECT_EQ(managers.front()->thread(), QCoreApplication::instance()->thread());

  // The logger is a process-wide singleton, so its endpoint and sink are put back to empty.
  logger.setEndpoint(QString());
  logger.setSink(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before any test, because sockets, the event loop and the
  // logger's network manager all need it.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
