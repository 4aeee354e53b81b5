#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo and the manual page pass their validators, the
# desktop entry and the metainfo speak every language of the program (LANGUAGES, blank
# between them), and the metainfo and the changelog know the program's version:
# tests/DesktopFiles.sh SOURCE_DIR BUILD_DIR VERSION LANGUAGES
set -u
Source=$1
Build=$2
Version=$3
Languages=$4
Failed=0
Report() { # Name Status Output: a check passes on status 0 without a word of output
  if [ "$2" != 0 ] || [ -n "$3" ]; then
    printf 'FAIL: %s (exit %s):\n%s\n' "$1" "$2" "$3"
    Failed=1
  else
    echo "PASS: $1"
  fi
}

Output=$(desktop-file-validate "$Source/resources/org.tavrelo.Tavrelo.desktop" 2>&1)
Report "desktop-file-validate org.tavrelo.Tavrelo.desktop" $? "$Output"

# Every remark fails it, infos and pedantic ones too, but two: the ID's capital letter, which
# reverse-DNS IDs of desktop programs carry, and, from validators older than AppStream 1.0
# (Debian 12 has 0.16), the <developer> element they do not know yet, which replaced
# <developer_name>.
Output=$(appstreamcli validate --pedantic --no-net "$Source/resources/org.tavrelo.Tavrelo.metainfo.xml" 2>&1)
Status=$?
Remarks=$(grep -E '^[EWIP]: ' <<<"$Output" | grep -v 'cid-contains-uppercase-letter org\.tavrelo\.Tavrelo$')
AppStreamVersion=$(appstreamcli --version | grep -oE '[0-9]+(\.[0-9]+)+' | head -n1)
if dpkg --compare-versions "$AppStreamVersion" lt 1.0; then
  Remarks=$(grep -v ': unknown-tag developer$' <<<"$Remarks")
fi
Report "appstreamcli validate --pedantic org.tavrelo.Tavrelo.metainfo.xml" $Status "$Remarks"

# Each language has the entry's names, comment and keywords, and in the metainfo (its release
# notes aside) as many summaries, paragraphs, items and captions as there are in English.
Entry=$Source/resources/org.tavrelo.Tavrelo.desktop
MetaInfo=$(sed '/<releases>/,/<\/releases>/d' "$Source/resources/org.tavrelo.Tavrelo.metainfo.xml")
for Language in $Languages; do
  Lacking=
  for Key in Name GenericName Comment Keywords; do
    grep -q "^$Key\[$Language\]=." "$Entry" || Lacking+=" $Key"
  done
  for Tag in summary p li caption; do
    English=$(grep -c "<$Tag>" <<<"$MetaInfo")
    Translated=$(grep -c "<$Tag xml:lang=\"$Language\">" <<<"$MetaInfo")
    [ "$English" = "$Translated" ] || Lacking+=" <$Tag> ($Translated of $English)"
  done
  Report "desktop entry and metainfo in $Language" 0 "${Lacking:+lacking:$Lacking}"
done

# Lintian's own check of a manual page.
Output=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
         man --warnings -E UTF-8 -l -Tutf8 -Z "$Build/generated/tavrelo.1" 2>&1 >/dev/null)
Report "man --warnings tavrelo.1" $? "$Output"

Newest=$(grep -o '<release version="[^"]*"' "$Source/resources/org.tavrelo.Tavrelo.metainfo.xml" | head -n1)
Report "metainfo's newest release is $Version" 0 "$([ "$Newest" = "<release version=\"$Version\"" ] || echo "$Newest")"
Top=$(head -n1 "$Source/resources/changelog")
Report "changelog's newest entry is $Version" 0 "$([[ "$Top" == "tavrelo ($Version) "* ]] || echo "$Top")"
exit $Failed
