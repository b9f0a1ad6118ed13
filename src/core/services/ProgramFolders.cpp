/*
 * Feeds the executable's folder, the user's configuration home and the version block's company and
 * product names to the settings folder rule.
 */
#include "core/services/ProgramFolders.h"

#include "core/common/FileSystem.h"
#include "core/settings/SettingsFolder.h"

namespace pollinet {

std::string settingsFolderOf(const std::string& executable, const VersionStrings& version)
{
    return chooseSettingsFolder(
        parentDirectory(executable), userConfigHome(), version.companyName, version.productName);
}

} // namespace pollinet
