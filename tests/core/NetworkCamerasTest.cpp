#include "NetworkCameras.h"
#include "DataPaths.h"
#include "ProfileFile.h"

#include "ScratchDir.h"
#include "TestKeyring.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class NetworkCameras : public ::testing::Test
{
protected:
    void SetUp() override { SetDataFolder(dir.path()); }
    void TearDown() override { SetDataFolder(QString()); }

    QString stored(const QString& key) const
    {
        return ReadProfileString(DataPaths().Param, QStringLiteral("Cameras"), key,
                                 QStringLiteral("<none>"));
    }

    ScratchDir dir;
    NoKeyring none;
};

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kOpen = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther;

} // namespace

TEST_F(NetworkCameras, AddressesAreCheckedWhenEntered)
{
    for (const char* good : {"rtsp://10.0.0.2:554/stream1", "RTSPS://cam.local/live",
                             "http://192.168.1.20/video.mjpg", "https://user:pw@cam/mjpeg"})
        EXPECT_EQ(CameraAddressProblem(QString::fromLatin1(good)), QString()) << good;
    EXPECT_EQ(CameraAddressProblem("  "), "The camera has no address");
    EXPECT_TRUE(CameraAddressProblem("ftp://cam/video").startsWith("The address must begin with"));
    EXPECT_TRUE(CameraAddressProblem("192.168.1.20/video").startsWith("The address must begin"));
    EXPECT_EQ(CameraAddressProblem("rtsp:///stream"), "The address names no computer");

    // A recording must be there.
    EXPECT_TRUE(CameraAddressProblem("file://" + dir.path() + "/none.mkv").startsWith("No such"));
    QFile clip(dir.path() + "/clip.mkv");
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.close();
    EXPECT_EQ(CameraAddressProblem("file://" + dir.path() + "/clip.mkv"), QString());
    EXPECT_FALSE(CameraAddressProblem("file://" + dir.path()).isEmpty()) << "a folder";
}

TEST_F(NetworkCameras, CredentialsComeApartAndGoBackTogether)
{
    const QString address = QStringLiteral("rtsp://ad%40min:p%3Ass@10.0.0.2:554/h264?ch=1");
    EXPECT_EQ(AddressWithoutCredentials(address), "rtsp://10.0.0.2:554/h264?ch=1");
    EXPECT_EQ(AddressUser(address), "ad@min");
    EXPECT_EQ(AddressPassword(address), "p:ss");
    const QString again =
        AddressWithCredentials(AddressWithoutCredentials(address), "ad@min", "p:ss");
    EXPECT_EQ(AddressUser(again), "ad@min");
    EXPECT_EQ(AddressPassword(again), "p:ss");
    EXPECT_EQ(AddressWithoutCredentials(again), "rtsp://10.0.0.2:554/h264?ch=1");
    EXPECT_EQ(AddressWithCredentials("http://cam/video", QString(), QString()), "http://cam/video");
}

TEST_F(NetworkCameras, AMessageQuotingTheAddressNamesTheCameraInstead)
{
    const TNetworkCamera camera{QStringLiteral("Garage"),
                                QStringLiteral("rtsp://admin:s3cr3t@10.0.0.2:554/h264")};
    EXPECT_EQ(HideAddress("Could not open resource for reading: rtsp://10.0.0.2:554/h264", camera),
              "Could not open resource for reading: Garage");
    EXPECT_EQ(HideAddress("Unauthorized (rtsp://admin:s3cr3t@10.0.0.2:554/h264)", camera),
              "Unauthorized (Garage)");
    const QString loose = HideAddress("user admin, password s3cr3t refused", camera);
    EXPECT_FALSE(loose.contains("s3cr3t"));
    EXPECT_FALSE(loose.contains("admin"));
}

TEST_F(NetworkCameras, TheListSurvivesARestartAndARemovedCameraLeavesNoAddress)
{
    const QList<TNetworkCamera> three = {
        {QStringLiteral("Porch"), QStringLiteral("http://10.0.0.3/video")},
        {QStringLiteral("Garage"), QStringLiteral("rtsp://admin:s3cr3t@10.0.0.2/h264")},
        {QStringLiteral("Yard"), QStringLiteral("rtsps://10.0.0.4/live")}};
    WriteNetworkCameras(three);
    EXPECT_EQ(ReadNetworkCameras(), three);

    WriteNetworkCameras({three[0]});
    EXPECT_EQ(ReadNetworkCameras(), QList<TNetworkCamera>{three[0]});
    EXPECT_EQ(stored("Count"), "1");
    EXPECT_EQ(stored("Address2"), "");
    EXPECT_EQ(stored("Address3"), "");
    QFile param(DataPaths().Param);
    ASSERT_TRUE(param.open(QIODevice::ReadOnly));
    EXPECT_FALSE(param.readAll().contains("s3cr3t"));
}

TEST_F(NetworkCameras, DamagedEntriesAreLeftOutOnReading)
{
    const QString file = DataPaths().Param;
    const QString section = QStringLiteral("Cameras");
    WriteProfileString(file, section, "Count", "4");
    WriteProfileString(file, section, "Name1", "Porch");
    WriteProfileString(file, section, "Address1", "http://10.0.0.3/video");
    WriteProfileString(file, section, "Name2", "");
    WriteProfileString(file, section, "Address2", "http://10.0.0.5/video");
    WriteProfileString(file, section, "Name3", "Shed");
    WriteProfileString(file, section, "Address3", "gopher://10.0.0.6");
    // Entry 4 is missing altogether.
    const QList<TNetworkCamera> read = ReadNetworkCameras();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].Name, "Porch");

    WriteProfileString(file, section, "Count", "many");
    EXPECT_TRUE(ReadNetworkCameras().isEmpty());
}

TEST_F(NetworkCameras, ANameMustBeNoOtherDriversAndNoOtherCamerasOfAnyCase)
{
    const QList<TNetworkCamera> cameras = {{QStringLiteral("Porch"), QStringLiteral("http://a/")},
                                           {QStringLiteral("Gate"), QStringLiteral("http://b/")}};
    const QStringList others = {QStringLiteral("USB Camera"),
                                QStringLiteral("Demo camera (built-in test scene)")};
    struct Case
    {
        const char* name;
        int row;
        bool refused;
    };
    for (const Case& c :
         {Case{"Porch", 0, false}, Case{"porch", 1, true}, Case{"Gate", -1, true},
          Case{" usb camera ", -1, true}, Case{"Demo camera (built-in test scene)", 0, true},
          Case{"Demo camera", -1, false}, Case{"Yard", 1, false}})
        EXPECT_EQ(CameraNameProblem(c.name, others, cameras, c.row).isEmpty(), !c.refused)
            << c.name << " at " << c.row;
    EXPECT_TRUE(CameraNameProblem("demo camera (built-in test scene)", others, cameras, -1)
                    .startsWith("\"Demo camera (built-in test scene)\" is the name of another"));

    // The driver list: local cameras, the network cameras' entries, the demo
    // camera; a local camera that shares a network camera's name stays.
    const QStringList drivers = {"USB Camera", "Gate", "Porch", "Gate",
                                 "Demo camera (built-in test scene)"};
    EXPECT_EQ(NamesOfOtherDrivers(drivers, cameras),
              (QStringList{"USB Camera", "Gate", "Demo camera (built-in test scene)"}));
    EXPECT_EQ(NamesOfOtherDrivers({"USB Camera"}, cameras), QStringList{"USB Camera"})
        << "a list read before the cameras were added";
}

TEST_F(NetworkCameras, TheUserDataFolderIsClosedToOthersWhenMadeAndWhenFoundOpen)
{
    const QString fresh = dir.file("share/i-Lumerix/ilumerix");
    ASSERT_TRUE(MakeUserDataFolder(fresh));
    EXPECT_EQ(QFile::permissions(fresh) & kOthers, 0);
    ASSERT_TRUE(QFile::setPermissions(fresh, kOpen | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                 QFileDevice::ExeOther));
    ASSERT_TRUE(MakeUserDataFolder(fresh));
    EXPECT_EQ(QFile::permissions(fresh) & kOthers, 0);
}
