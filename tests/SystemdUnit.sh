# The user unit that watches a folder: systemd-analyze verify finds nothing to say of it, its
# instance is the folder that systemd-escape --path names, and its program is the one built.
# bash SystemdUnit.sh UNIT PROGRAM
set -u
Unit=$1 Program=$2
Fail() { echo "FAIL: $*"; exit 1; }
command -v systemd-analyze >/dev/null || Fail "systemd-analyze is missing (apt-get install systemd)"
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT
mkdir -p "$Work/Drop folder"
# The user manager's own folder, which a test run may lack.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  export XDG_RUNTIME_DIR="$Work/runtime"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi
Instance=$(systemd-escape --path "$Work/Drop folder")
# The installed program's path, made the build's, so that verify finds it executable.
Exec=$(sed -n 's/^ExecStart=\([^ ]*\) .*/\1/p' "$Unit")
[[ "$Exec" == */tavrelo ]] || Fail "ExecStart does not start tavrelo: '$Exec'"
grep -q '^ExecStart=[^ ]* --watch %f$' "$Unit" || Fail "ExecStart does not watch the instance's folder"
sed "s|^ExecStart=$Exec |ExecStart=$Program |" "$Unit" > "$Work/tavrelo-watch@.service"
cp "$Work/tavrelo-watch@.service" "$Work/tavrelo-watch@$Instance.service"
Said=$(cd "$Work" && systemd-analyze --user --man=no verify "$Work/tavrelo-watch@$Instance.service" 2>&1) ||
  Fail "systemd-analyze verify: $Said"
[ -z "$Said" ] || Fail "systemd-analyze verify says: $Said"
# The folder the instance names is the one given.
Folder=$(systemd-escape --unescape --path "$Instance")
[ "$Folder" = "$Work/Drop folder" ] || Fail "the instance names '$Folder'"
echo "tavrelo-watch@$Instance.service verified"
