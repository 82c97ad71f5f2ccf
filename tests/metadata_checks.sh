# Sourced by the install and package tests: check_metadata ROOT checks the desktop entry and
# the metainfo installed under ROOT (the prefix: ROOT/bin, ROOT/share), each valid and quiet for
# the tool that reads it, and naming what is installed beside them. Calls the caller's fail.
check_metadata() {
    local root=$1
    local share=$root/share report

    # The desktop entry: valid without a hint, starts the installed program, names the icon.
    local desktop=$share/applications/testdiskspeed.desktop
    report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate complains: $report"
    grep -qx 'Name=Test Disk Speed' "$desktop" || fail "the entry's name is not Test Disk Speed"
    grep -qx 'Categories=System;' "$desktop" || fail "the entry's categories"
    grep -qx 'Icon=testdiskspeed' "$desktop" || fail "the entry does not name the icon"
    local exec_line
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    [ -x "$root/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not the installed program"
    [ "$(grep -c '^Comment=' "$desktop")" -eq 1 ] || fail "the entry has no one-line comment"

    # The metainfo: valid even to the pedantic, launches the installed entry, provides every
    # installed program, licences as released.
    local metainfo=$share/metainfo/org.testdiskspeed.testdiskspeed.metainfo.xml
    report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
        fail "appstreamcli validate: $report"
    ! grep -E '^[EWIP]: ' <<<"$report" || fail "appstreamcli validate complains: $report"
    grep -q '<launchable type="desktop-id">testdiskspeed.desktop</launchable>' "$metainfo" ||
        fail "the metainfo does not launch testdiskspeed.desktop"
    local program
    for program in "$root"/bin/*; do
        grep -q "<binary>${program##*/}</binary>" "$metainfo" ||
            fail "the metainfo does not provide ${program##*/}"
    done
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" &&
        grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo" ||
        fail "the metainfo's licences"
    grep -q '<screenshot type="default">' "$metainfo" &&
        grep -q '<content_rating type="oars' "$metainfo" ||
        fail "the metainfo has no screenshot or content rating"
}
