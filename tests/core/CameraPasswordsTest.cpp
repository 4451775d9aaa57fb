// Network camera passwords in a real keyring: the desktop's Secret Service
// daemon on a private session bus.
#include "DataPaths.h"
#include "NetworkCameras.h"
#include "ProfileFile.h"
#include "TSecretStore.h"

#include "ScratchDir.h"
#include "TestKeyring.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

class CameraPasswords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!keyring.Running())
            GTEST_SKIP() << "no keyring daemon could run here: " << keyring.Error().toStdString();
        SetDataFolder(dir.path());
    }
    void TearDown() override { SetDataFolder(QString()); }

    QString stored(const QString& key) const
    {
        return ReadProfileString(DataPaths().Param, QStringLiteral("Cameras"), key,
                                 QStringLiteral("<none>"));
    }
    QString held(const QString& camera) const
    {
        return keyring.Password(DataPaths().Param, camera);
    }
    QStringList items() const { return keyring.Cameras(DataPaths().Param); }
    // The program starts again: it looks for the keyring anew.
    static void Restart() { ForgetSecretStore(); }

    TestKeyring keyring;
    ScratchDir dir;
};

const TNetworkCamera kGate{QStringLiteral("Gate"),
                           QStringLiteral("rtsp://admin:s3cr3t@10.0.0.2/h264")};
const TNetworkCamera kPorch{QStringLiteral("Porch"), QStringLiteral("http://10.0.0.3/video")};

} // namespace

TEST_F(CameraPasswords, TheKeyringKeepsThePasswordsAndNoItemOutlivesItsCamera)
{
    ScratchDir other; // another copy of the program, with a camera of the same name
    ASSERT_TRUE(keyring.Put(other.file("iLXLE_PARAM.DAT"), "Gate", "theirs"));

    WriteNetworkCameras({kGate, kPorch});
    EXPECT_EQ(held("Gate"), "s3cr3t");
    EXPECT_EQ(stored("Address1"), "rtsp://admin@10.0.0.2/h264");
    EXPECT_FALSE(dir.read("iLXLE_PARAM.DAT").contains("s3cr3t"));
    Restart();
    EXPECT_EQ(ReadNetworkCameras(), (QList<TNetworkCamera>{kGate, kPorch}));

    // Renamed, then its password cleared, then given one and removed.
    const TNetworkCamera front{QStringLiteral("Front"), kGate.Address};
    WriteNetworkCameras({front, kPorch});
    EXPECT_EQ(items(), QStringList{"Front"});
    EXPECT_EQ(held("Front"), "s3cr3t");
    WriteNetworkCameras({{front.Name, QStringLiteral("rtsp://admin@10.0.0.2/h264")}, kPorch});
    EXPECT_EQ(items(), QStringList());
    WriteNetworkCameras({front, kPorch});
    WriteNetworkCameras({kPorch});
    EXPECT_EQ(items(), QStringList());
    EXPECT_EQ(ReadNetworkCameras(), QList<TNetworkCamera>{kPorch});

    EXPECT_EQ(keyring.Password(other.file("iLXLE_PARAM.DAT"), "Gate"), "theirs");
}

TEST_F(CameraPasswords, AtStartPasswordsInTheFileMoveIntoTheKeyringWithoutLoss)
{
    // An earlier run without a keyring left them in the file; two entries
    // share a name, so no single item can be theirs.
    const QString file = DataPaths().Param;
    const QList<std::pair<QString, QString>> entries = {{"Gate", kGate.Address},
                                                        {"Shed", "rtsp://u:one@10.0.0.5/a"},
                                                        {"Shed", "rtsp://u:two@10.0.0.6/b"}};
    WriteProfileString(file, "Cameras", "Count", "3");
    for (int n = 1; n <= 3; ++n) {
        WriteProfileString(file, "Cameras", QStringLiteral("Name%1").arg(n), entries[n - 1].first);
        WriteProfileString(file, "Cameras", QStringLiteral("Address%1").arg(n),
                           entries[n - 1].second);
    }
    const QList<TNetworkCamera> before = ReadNetworkCameras();
    ASSERT_EQ(before.size(), 3);

    Restart();
    SecureNetworkCameraPasswords();
    EXPECT_EQ(held("Gate"), "s3cr3t");
    EXPECT_EQ(stored("Address1"), "rtsp://admin@10.0.0.2/h264");
    EXPECT_EQ(items(), QStringList{"Gate"});
    EXPECT_EQ(stored("Address2"), entries[1].second) << "a shared name keeps its password here";
    EXPECT_EQ(stored("Address3"), entries[2].second);
    EXPECT_EQ(QFile::permissions(file) & kOthers, 0)
        << "what stays in the file is closed to others";
    EXPECT_EQ(ReadNetworkCameras(), before);
}

TEST_F(CameraPasswords, AKeyringThatStopsAnsweringCostsAShortWaitAndLosesNoPassword)
{
    WriteNetworkCameras({kGate});
    ASSERT_EQ(held("Gate"), "s3cr3t");

    // It hangs in the middle of a run: one call's wait, then the camera keeps
    // the password the run saw, and a new one goes to the file, closed to
    // others; the keyring's item stays.
    keyring.Stall();
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(ReadNetworkCameras(), QList<TNetworkCamera>{kGate});
    const qint64 midRunMs = waited.elapsed();
    EXPECT_LT(midRunMs, TSecretStore::kCallMs + 1000);
    const TNetworkCamera changed{kGate.Name, QStringLiteral("rtsp://admin:n3w@10.0.0.2/h264")};
    waited.restart();
    WriteNetworkCameras({changed});
    EXPECT_EQ(ReadNetworkCameras(), QList<TNetworkCamera>{changed});
    const qint64 afterMs = waited.elapsed();
    EXPECT_LT(afterMs, 100) << "no second wait this run";
    EXPECT_EQ(stored("Address1"), changed.Address);
    EXPECT_EQ(QFile::permissions(DataPaths().Param) & kOthers, 0);

    // Hung from the start of a run: reaching it waits at most its own time.
    Restart();
    waited.restart();
    WriteNetworkCameras({changed});
    const qint64 reachMs = waited.elapsed();
    EXPECT_EQ(stored("Address1"), changed.Address);
    EXPECT_LT(reachMs, TSecretStore::kReachMs + 1000);
    std::printf("[ measured ] a hung keyring: %lld ms mid-run, %lld ms after, %lld ms at start\n",
                static_cast<long long>(midRunMs), static_cast<long long>(afterMs),
                static_cast<long long>(reachMs));

    // Back again at the next start: the file's newer password wins and moves.
    keyring.Resume();
    Restart();
    SecureNetworkCameraPasswords();
    EXPECT_EQ(held("Gate"), "n3w");
    EXPECT_EQ(stored("Address1"), "rtsp://admin@10.0.0.2/h264");
    EXPECT_EQ(ReadNetworkCameras(), QList<TNetworkCamera>{changed});
}

TEST_F(CameraPasswords, AKeyringThatAnswersSlowlyCostsOneShortWaitForAWholeList)
{
    QList<TNetworkCamera> cameras;
    for (int i = 1; i <= 4; ++i)
        cameras.append({QStringLiteral("Cam%1").arg(i),
                        QStringLiteral("rtsp://u:pw%1@10.0.0.%1/live").arg(i)});
    WriteNetworkCameras({kPorch}); // reached while it answers at once

    keyring.Slow(250);
    QElapsedTimer waited;
    waited.start();
    WriteNetworkCameras(cameras);
    const qint64 writeMs = waited.elapsed();
    keyring.Resume();
    std::printf("[ measured ] four cameras to a keyring that runs 1 ms in 250: %lld ms\n",
                static_cast<long long>(writeMs));
    EXPECT_GE(writeMs, 250) << "the keyring was not slow";
    EXPECT_LT(writeMs, TSecretStore::kErrandMs + 500);
    // Each password is somewhere, one in the file only where others cannot
    // read it, and this run has them all.
    for (int n = 1; n <= 4; ++n) {
        const bool inFile = AddressPassword(stored(QStringLiteral("Address%1").arg(n))) ==
                            QStringLiteral("pw%1").arg(n);
        EXPECT_TRUE(inFile || held(cameras[n - 1].Name) == QStringLiteral("pw%1").arg(n)) << n;
        if (inFile) {
            EXPECT_EQ(QFile::permissions(DataPaths().Param) & kOthers, 0) << n;
        }
    }
    EXPECT_EQ(ReadNetworkCameras(), cameras);

    Restart();
    SecureNetworkCameraPasswords();
    EXPECT_EQ(items(), (QStringList{"Cam1", "Cam2", "Cam3", "Cam4"}));
    EXPECT_EQ(ReadNetworkCameras(), cameras);
}
