#!/usr/bin/env bash
# The version of project() in CMakeLists.txt is the one the command line
# prints, the one the Debian changelog's newest entry gives the package, and
# the one in the names of the zip and the .deb that README.md tells a
# technician to download: a new version changes all of them or this fails.
# Usage: version_test.sh SOURCE_DIR VERSION KARVEN_CLI
set -euo pipefail
source_dir=$1
version=$2
cli=$3
status=0
said=$("$cli" --version)
[ "$said" = "karven-cli $version" ] || { echo "karven-cli --version says '$said', not karven-cli $version" >&2; status=1; }
newest=$(head -n 1 "$source_dir/packaging/linux/doc/changelog")
[[ "$newest" == "karven-tool ($version) "* ]] ||
  { echo "the changelog's newest entry is '$newest', not karven-tool ($version)" >&2; status=1; }
for name in "karven-tool-$version-windows-x64.zip" "karven-tool_${version}_amd64.deb"; do
  grep -qF -- "$name" "$source_dir/README.md" || { echo "README.md does not name $name" >&2; status=1; }
done
exit "$status"
