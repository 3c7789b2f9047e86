// Sound data sources turn a sound file into 16-bit signed little-endian PCM
// that spoolers read at any byte position.
#include "core/sound/sounddatasource.h"

#include <map>

#include "core/platform/filesystem.h"

namespace {

// Keeps one table from file extension to builder and uses it to open sounds by name. The table is
// created on first use, so builders can register at any point in start-up. It holds plain pointers
// and deletes none, so a builder must live as long as sounds are built.
std::map<TString, TSoundDataSourceBuilder*>& Builders()
{
    static std::map<TString, TSoundDataSourceBuilder*> builders;
    return builders;
}

}  // namespace

TSoundDataSource::~TSoundDataSource() = default;

TSoundDataSourceBuilder::~TSoundDataSourceBuilder() = default;

void RegisterSoundDataSourceBuilder(const TString& extension, TSoundDataSourceBuilder* builder)
{
    Builders()[extension] = builder;
}

std::shared_ptr<TSoundDataSource> BuildSoundDataSource(const TString& fileName, bool streamFromFile)
{
    const auto& builders = Builders();
    const int dot = fileName.FindChar('.', TString::kBackward);
    if (dot >= 0) {
        const auto found = builders.find(fileName.Substring(static_cast<unsigned>(dot) + 1));
        // A known extension is final: if its builder fails, no other is tried.
        if (found != builders.end())
            return found->second->Build(fileName, streamFromFile);
    }
    // An unregistered extension counts as part of the name: with "ogg" registered, "voice.v2" is
    // tried as "voice.v2.ogg".
    for (const auto& [extension, builder] : builders) {
        const TString candidate = fileName.ConcatChar('.').Concat(extension);
        if (FileExists(candidate))
            return builder->Build(candidate, streamFromFile);
    }
    return nullptr;
}
