#pragma once

#include "ProcessPaths.h"
#include "ufrmBusiness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A temporary folder stands in for the program's folder: "Config.ini" and
// "language/" are looked up there, and every test starts with the built-in
// texts and a language list that is built anew.
class LanguageFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProcessPaths::SetExecutableFileForTesting(dir.filePath(QStringLiteral("quorvel")));
        QDir(dir.path()).mkdir(QStringLiteral("language"));
        ResetLanguage();
    }

    void TearDown() override
    {
        ResetLanguage();
        ProcessPaths::SetExecutableFileForTesting(QString());
    }

    static void ResetLanguage()
    {
        ufrmBusiness::Finalization();
        ufrmBusiness::GetLanguageResource().SetFileName(QString());
    }

    static void Write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString LanguagePath(const QString &fileName) const
    {
        return dir.filePath(QStringLiteral("language/") + fileName);
    }

    // A file of the language folder, named with its extension.
    void WriteLanguageFile(const QString &fileName, const QByteArray &content)
    {
        Write(LanguagePath(fileName), content);
    }

    // The file of the language called name.
    void WriteLanguage(const QString &name, const QByteArray &content)
    {
        WriteLanguageFile(name + QStringLiteral(".ini"), content);
    }

    QTemporaryDir dir;
};
