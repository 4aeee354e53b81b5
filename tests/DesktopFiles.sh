#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo (as the build makes it) and the manual page pass
# their validators; the desktop entry and the metainfo speak every language of the program
# (LANGUAGES, blank between them); the metainfo's screenshots are the repository's, at the
# build's web address; the metainfo and the changelog tell the same releases, the newest of
# both the program's own: tests/DesktopFiles.sh SOURCE_DIR BUILD_DIR PROGRAM WEB_ADDRESS LANGUAGES
set -u
Source=$1
Build=$2
Program=$3
Address=$4
Languages=$5
Metainfo="$Build/generated/org.tavrelo.Tavrelo.metainfo.xml"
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
Output=$(appstreamcli validate --pedantic --no-net "$Metainfo" 2>&1)
Status=$?
Remarks=$(grep -E '^[EWIP]: ' <<<"$Output" | grep -v 'cid-contains-uppercase-letter org\.tavrelo\.Tavrelo$')
AppStreamVersion=$(appstreamcli --version | grep -oE '[0-9]+(\.[0-9]+)+' | head -n1)
if dpkg --compare-versions "$AppStreamVersion" lt 1.0; then
  Remarks=$(grep -v ': unknown-tag developer$' <<<"$Remarks")
fi
Report "appstreamcli validate --pedantic org.tavrelo.Tavrelo.metainfo.xml" $Status "$Remarks"

# Each image is a PNG of screenshots/ of the size it claims, at the web address, and each PNG
# there is shown.
Output=$(grep -oE '<image [^>]*>[^<]*</image>' "$Metainfo" | while read -r Image; do
  Url=$(sed -E 's/.*>([^<]*)<.*/\1/' <<<"$Image")
  Size=$(sed -E 's/.*width="([0-9]+)" height="([0-9]+)".*/\1 x \2/' <<<"$Image")
  Name=${Url#"${Address}screenshots/"}
  if [ "$Name" = "$Url" ] || [[ "$Name" == */* ]]; then
    echo "$Url is not at ${Address}screenshots/"
  elif ! file -b "$Source/screenshots/$Name" | grep -q "^PNG image data, $Size,"; then
    echo "screenshots/$Name is no PNG of $Size: $(file -b "$Source/screenshots/$Name")"
  fi
done)
Report "the metainfo's screenshots are PNGs of screenshots/, of their sizes, at ${Address}screenshots/" 0 "$Output"
Output=$(for File in "$Source"/screenshots/*.png; do
  grep -qF ">${Address}screenshots/${File##*/}<" "$Metainfo" || echo "screenshots/${File##*/} is not in the metainfo"
done)
Report "every PNG of screenshots/ is in the metainfo" 0 "$Output"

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

# The version the program itself tells, as a user sees it in --version and the window's title.
Version=$(QT_QPA_PLATFORM=offscreen "$Program" --version 2>/dev/null)
Version=${Version#Tavrelo }
Changelog="$Source/resources/changelog"
Output=$(dpkg-parsechangelog -l "$Changelog" 2>&1 >/dev/null)
Report "dpkg-parsechangelog reads the changelog" $? "$Output"
# "VERSION DATE" a line, newest first: the metainfo's releases and the changelog's entries.
Releases=$(grep -oE '<release version="[^"]*" date="[^"]*"' "$Metainfo" |
           sed -E 's/<release version="([^"]*)" date="([^"]*)"/\1 \2/')
Entries=$(while read -r Name Entry Rest; do
            read -r Date
            echo "${Entry//[()]/} $(date -u -d "$Date" +%Y-%m-%d)"
          done < <(grep -E '^tavrelo \(|^ -- ' "$Changelog" | sed -E 's/^ -- .*>  //'))
Report "the metainfo's newest release is the program's version $Version" 0 \
  "$([ "$(head -n1 <<<"$Releases" | cut -d' ' -f1)" = "$Version" ] || printf 'releases:\n%s\n' "$Releases")"
Report "the changelog's newest entry is the program's version $Version" 0 \
  "$([ "$(head -n1 <<<"$Entries" | cut -d' ' -f1)" = "$Version" ] || printf 'entries:\n%s\n' "$Entries")"
Report "the metainfo's releases and the changelog's entries are the same versions of the same dates" 0 \
  "$(diff <(echo "$Releases") <(echo "$Entries"))"
exit $Failed
