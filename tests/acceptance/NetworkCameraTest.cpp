// Network cameras as a user meets them: served on 127.0.0.1 by a test server
// the tests start and stop (RTSP with H.264 and MJPEG, HTTP MJPEG), added on
// the "Cameras" page, chosen in the driver list, watched and scanned.
#include "Program.h"
#include "TestCameraServer.h"

#include "JpegCodec.h"
#include "TDlgNetworkCamera.h"
#include "TFormMainLE.h"
#include "TFormOptions.h"
#include "TVideoCam.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using CameraServer = TestCameraServer;

class NetworkCamera : public ::testing::Test
{
protected:
    NetworkCamera() : app(Program::Camera::Demo) {}

    // One network camera in the settings, chosen as the driver.
    void UseCamera(const QString& name, const QString& address)
    {
        app.Store("iLXLE_PARAM.DAT", "Count", "1", "Cameras");
        app.Store("iLXLE_PARAM.DAT", "Name1", name, "Cameras");
        app.Store("iLXLE_PARAM.DAT", "Address1", address, "Cameras");
        app.Store("iLXLE_PARAM.DAT", "Driver", name);
    }
    QImage Shown() const { return app.Form().VideoCam()->GrabImage(); }
    // The preview changes: the pattern moves.
    bool LivePreview()
    {
        if (!WaitFor([&] { return !Shown().isNull(); }, 8000))
            return false;
        const QImage first = Shown();
        return WaitFor([&] { return Shown() != first; }, 3000);
    }
    // Scanning a moving pattern saves pictures that decode whole.
    void ExpectDetections()
    {
        app.Key(Qt::Key_F5);
        ASSERT_TRUE(app.Scanning());
        ASSERT_TRUE(WaitFor([&] { return app.Pictures().size() >= 2; }, 20000))
            << app.Info().toStdString();
        const QImage saved = ReadJpegFile(app.CapturesFolder() + "/" + app.Pictures().first());
        EXPECT_FALSE(saved.isNull());
    }

    Program app;
};

} // namespace

TEST_F(NetworkCamera, AnHttpMjpegCameraShowsLiveVideoAndItsMotionIsDetected)
{
    CameraServer server(QStringLiteral("http"));
    ASSERT_GT(server.Port(), 0) << "the test server did not start";
    UseCamera(QStringLiteral("Porch"),
              QStringLiteral("http://127.0.0.1:%1/video").arg(server.Port()));
    app.Start();
    ASSERT_TRUE(app.VideoOn()) << app.Info().toStdString();
    EXPECT_EQ(app.Caption(), "i-Lumerix LE [Porch] -");
    EXPECT_TRUE(LivePreview());
    ExpectDetections();
}

class RtspCamera : public NetworkCamera, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(RtspCamera, AnRtspCameraShowsLiveVideoAndItsMotionIsDetected)
{
    CameraServer server(QStringLiteral("rtsp"));
    ASSERT_GT(server.Port(), 0) << "the test server did not start";
    UseCamera(QStringLiteral("Yard"),
              QStringLiteral("rtsp://127.0.0.1:%1/%2").arg(server.Port()).arg(GetParam()));
    app.Start();
    ASSERT_TRUE(app.VideoOn()) << app.Info().toStdString();
    EXPECT_EQ(app.Caption(), "i-Lumerix LE [Yard] -");
    EXPECT_TRUE(LivePreview());
    ExpectDetections();
}

INSTANTIATE_TEST_SUITE_P(Streams, RtspCamera, ::testing::Values("h264", "mjpeg"));

TEST_F(NetworkCamera, AServerStoppedMidScanIsACameraErrorThatNamesTheCamera)
{
    CameraServer server(QStringLiteral("http"));
    ASSERT_GT(server.Port(), 0);
    UseCamera(QStringLiteral("Porch"),
              QStringLiteral("http://127.0.0.1:%1/video").arg(server.Port()));
    app.Start();
    app.Key(Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&] { return app.Info().startsWith("Scanning: "); }, 8000));
    ModalAnswerer message(PressMessageBoxButton(QMessageBox::Ok), 15000, "QMessageBox");
    server.Stop();
    ASSERT_TRUE(WaitFor([&] { return message.answered(); }, 15000)) << "nothing told the loss";
    EXPECT_TRUE(message.text().startsWith("Video error: ")) << message.text().toStdString();
    EXPECT_TRUE(message.text().contains("Porch"));
    EXPECT_FALSE(message.text().contains("127.0.0.1")) << "the address is never shown";
    EXPECT_FALSE(app.VideoOn());
    EXPECT_FALSE(app.Scanning());
}

TEST_F(NetworkCamera, APasswordInTheAddressAppearsNowhereButItsOwnKey)
{
    const QString secret = QStringLiteral("s3cr3tpw");
    CameraServer server(QStringLiteral("rtsp"));
    ASSERT_GT(server.Port(), 0);
    UseCamera(QStringLiteral("Garage"),
              QStringLiteral("rtsp://admin:%1@127.0.0.1:%2/h264").arg(secret).arg(server.Port()));
    app.Store("iLXLE_PARAM.DAT", "Reconnect", "1");
    app.Store("iLXLE_ALERTE.DAT", "Log", "1");
    app.Start();
    ASSERT_TRUE(app.VideoOn()) << app.Info().toStdString();
    QStringList seen{app.Caption(), app.Info()};
    for (QWidget* w : app.Form().findChildren<QWidget*>())
        seen << w->statusTip();

    // The options list names it; its dialog keeps the password out of sight.
    app.OpenOptionsPage(QStringLiteral("Cameras"));
    auto* list = app.Options().ListBoxCameras;
    ASSERT_EQ(list->count(), 1);
    seen << list->item(0)->text();
    ModalScript change({{"TDlgNetworkCamera", [&](QWidget* d) {
                             auto* dialog = qobject_cast<TDlgNetworkCamera*>(d);
                             seen << dialog->EditAddress->text() << dialog->windowTitle();
                             EXPECT_EQ(dialog->EditPassword->echoMode(), QLineEdit::Password);
                             dialog->reject();
                         }}});
    app.ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
    app.Click(QStringLiteral("BitBtnCameraChange"), Qt::LeftButton, {}, &app.Options());
    ASSERT_EQ(change.Done(), 1);
    app.Click(QStringLiteral("BitBtnCancel"), Qt::LeftButton, {}, &app.Options());

    // The camera goes away: the message, the log.
    ModalAnswerer message(PressMessageBoxButton(QMessageBox::Ok), 15000, "QMessageBox");
    server.Stop();
    ASSERT_TRUE(WaitFor([&] { return message.answered(); }, 15000));
    seen << message.text() << app.Info() << app.Caption();
    app.Close();
    for (const QString& text : std::as_const(seen))
        EXPECT_FALSE(text.contains(secret)) << text.toStdString();

    const QString log = QString::fromLocal8Bit(app.dir.read("iLXLE_SOUND.LOG"));
    EXPECT_TRUE(log.contains("Camera lost: Garage")) << log.toStdString();
    EXPECT_FALSE(log.contains(secret));
    // In the settings, only in its own key.
    for (const QString& file : QDir(app.dir.path()).entryList(QDir::Files)) {
        const QString text = QString::fromLatin1(app.dir.read(file));
        for (const QString& line : text.split('\n')) {
            if (line.contains(secret)) {
                EXPECT_TRUE(file == "iLXLE_PARAM.DAT" && line.startsWith("Address1="))
                    << file.toStdString() << ": " << line.toStdString();
            }
        }
    }
}

TEST_F(NetworkCamera, ACameraAddedOnTheCamerasPageIsOfferedInTheDriverList)
{
    CameraServer server(QStringLiteral("http"));
    ASSERT_GT(server.Port(), 0);
    app.Start();
    app.OpenOptionsPage(QStringLiteral("Cameras"));
    QString refused;
    ModalScript add({
        FillCameraDialog(app, QStringLiteral("Porch"), QStringLiteral("ftp://127.0.0.1/video")),
        AnswerBoxOk(refused),
        FillCameraDialog(app, {}, QStringLiteral("http://127.0.0.1:%1/video").arg(server.Port())),
    });
    app.Click(QStringLiteral("BitBtnCameraAdd"), Qt::LeftButton, {}, &app.Options());
    ASSERT_EQ(add.Done(), 3);
    EXPECT_TRUE(refused.startsWith("The address must begin with")) << refused.toStdString();
    ASSERT_EQ(app.Options().ListBoxCameras->count(), 1);
    app.Click(QStringLiteral("BitBtnOK"), Qt::LeftButton, {}, &app.Options());

    // Video off, then the driver list: the network camera before the demo camera.
    app.Key(Qt::Key_V, Qt::ControlModifier);
    QStringList offered;
    ModalScript choose({{"TDlgSelectDriver", [&](QWidget* d) {
                             auto* list = d->findChild<QListWidget*>("ListBoxDrivers");
                             for (int i = 0; i < list->count(); ++i)
                                 offered << list->item(i)->text();
                             const auto found = list->findItems("Porch", Qt::MatchExactly);
                             ASSERT_EQ(found.size(), 1);
                             app.ClickAt(list->viewport(),
                                         list->visualItemRect(found.first()).center());
                             app.Click(QStringLiteral("BitBtnOK"), Qt::LeftButton, {}, d);
                         }}});
    app.Key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(choose.Done(), 1);
    EXPECT_EQ(offered, (QStringList{"Porch", "Demo camera (built-in test scene)"}));
    app.Key(Qt::Key_V, Qt::ControlModifier);
    // A network camera opens while the window goes on.
    ASSERT_TRUE(WaitFor([&] { return app.VideoOn(); }, 10000)) << app.Info().toStdString();
    EXPECT_TRUE(app.Caption().contains("[Porch]"));
    EXPECT_TRUE(LivePreview());
}

// The address changed on the Cameras page while the video is off is the one
// the next connect uses.
TEST_F(NetworkCamera, AnEditedAddressIsUsedAtTheNextConnect)
{
    CameraServer before(QStringLiteral("http"));
    CameraServer after(QStringLiteral("http"));
    ASSERT_TRUE(before.Port() > 0 && after.Port() > 0);
    UseCamera(QStringLiteral("Porch"),
              QStringLiteral("http://127.0.0.1:%1/video").arg(before.Port()));
    app.Start();
    ASSERT_TRUE(app.VideoOn()) << app.Info().toStdString();
    app.Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_FALSE(app.VideoOn());

    app.OpenOptionsPage(QStringLiteral("Cameras"));
    auto* list = app.Options().ListBoxCameras;
    ModalScript change(
        {FillCameraDialog(app, {}, QStringLiteral("http://127.0.0.1:%1/video").arg(after.Port()))});
    app.ClickAt(list->viewport(), list->visualItemRect(list->item(0)).center());
    app.Click(QStringLiteral("BitBtnCameraChange"), Qt::LeftButton, {}, &app.Options());
    ASSERT_EQ(change.Done(), 1);
    app.Click(QStringLiteral("BitBtnOK"), Qt::LeftButton, {}, &app.Options());
    before.Stop(); // only the new address answers now

    ModalAnswerer refused(PressMessageBoxButton(QMessageBox::Ok), 15000, "QMessageBox");
    app.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return app.VideoOn() || refused.answered(); }, 12000));
    EXPECT_TRUE(app.VideoOn()) << refused.text().toStdString();
    EXPECT_TRUE(LivePreview());
}

// A camera that cannot be opened says why: the user name or password
// refused, nothing at the address, or a camera that answers and sends nothing.
struct OpenFailureCase
{
    const char* name;
    const char* why;
};

class CameraThatFailsToOpen : public NetworkCamera,
                              public ::testing::WithParamInterface<OpenFailureCase>
{
};

TEST_P(CameraThatFailsToOpen, SaysWhyAtStart)
{
    CameraServer guarded(QStringLiteral("http"), {QStringLiteral("--auth=admin:right")});
    ASSERT_GT(guarded.Port(), 0);
    QTcpServer hung; // takes the connection and never answers
    ASSERT_TRUE(hung.listen(QHostAddress::LocalHost));
    QTcpServer closed; // a port nothing listens on once it is closed
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int nothing = closed.serverPort();
    closed.close();
    const QString kind = QString::fromLatin1(GetParam().name);
    const QString address =
        kind == "password"
            ? QStringLiteral("http://admin:wrong@127.0.0.1:%1/video").arg(guarded.Port())
        : kind == "nothing" ? QStringLiteral("http://127.0.0.1:%1/video").arg(nothing)
                            : QStringLiteral("http://127.0.0.1:%1/video").arg(hung.serverPort());
    UseCamera(QStringLiteral("Gate"), address);
    ModalAnswerer message(PressMessageBoxButton(QMessageBox::Ok), 20000, "QMessageBox");
    app.Start(false);
    ASSERT_TRUE(WaitFor([&] { return message.answered(); }, 15000)) << app.Info().toStdString();
    EXPECT_TRUE(message.text().startsWith("Unable to activate video\n"))
        << message.text().toStdString();
    EXPECT_TRUE(message.text().contains(QStringLiteral("The camera \"Gate\" ") + GetParam().why))
        << message.text().toStdString();
    EXPECT_FALSE(app.VideoOn());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, CameraThatFailsToOpen,
    ::testing::Values(OpenFailureCase{"password", "refused the user name or password"},
                      OpenFailureCase{"nothing", "cannot be reached at its address"},
                      OpenFailureCase{"hung", "answers but sends no picture"}),
    [](const ::testing::TestParamInfo<OpenFailureCase>& info) {
        return std::string(info.param.name);
    });
