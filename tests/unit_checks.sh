# Sourced by the install and package tests: check_units DESTDIR checks the systemd units that
# an install or a package put under DESTDIR (laid out as / is) as systemd reads them there:
# systemd-analyze verify is quiet on an instance named as systemd-escape names a directory,
# finding the program and its man page in DESTDIR, and the instance's start condition refuses
# a directory that is no mount point, as a mount that failed leaves one. Nothing is left in
# DESTDIR. Calls the caller's fail.
check_units() {
    local destdir=$1
    local service units timer helpers live manpath instance report bare
    service=$(find "$destdir" -type f -name 'testdiskspeed-cli@.service' | head -1)
    [ -n "$service" ] || { fail "no testdiskspeed-cli@.service under $destdir" && return; }
    units=${service%/*}
    timer=$units/testdiskspeed-cli@.timer
    [ -f "$timer" ] || fail "no testdiskspeed-cli@.timer beside ${service#"$destdir"}"
    command -v systemd-analyze >/dev/null || { fail "systemd-analyze is not installed" && return; }

    # The targets that the units' default dependencies name, from the live system's own unit
    # directory, in one that systemd reads below the root and that nothing installs into.
    helpers=$destdir/run/systemd/system
    mkdir -p "$helpers"
    for live in /usr/lib/systemd/system /lib/systemd/system; do
        [ ! -f "$live/sysinit.target" ] || break
    done
    cp "$live"/*.target "$live"/*.slice "$helpers/"
    # Units installed where systemd does not look (a prefix of its own) are read from there.
    case ${units#"$destdir"} in
    /usr/local/lib/systemd/system | /usr/lib/systemd/system | /lib/systemd/system) ;;
    *) cp "$service" "$timer" "$helpers/" ;;
    esac
    manpath=$(find "$destdir" -type f -name 'testdiskspeed-cli.1.gz' | head -1)
    manpath=${manpath%/man1/*}

    instance=$(systemd-escape --path /srv/fleet-data)
    report=$(MANPATH=$manpath systemd-analyze verify --root="$destdir" \
        "testdiskspeed-cli@$instance.service" "testdiskspeed-cli@$instance.timer" 2>&1) ||
        fail "systemd-analyze verify failed"
    [ -z "$report" ] || fail "systemd-analyze verify complains: $report"

    # A bare directory, and one below it, are refused; the root, always mounted, is taken.
    bare=$(mktemp -d)
    mkdir "$bare/below"
    for directory in "$bare" "$bare/below"; do
        instance=$(systemd-escape --path "$directory")
        ! report=$(systemd-analyze condition --root="$destdir" \
            --unit="testdiskspeed-cli@$instance.service" 2>&1) ||
            fail "the service would start on $directory, no mount point: $report"
    done
    rm -r "$bare"
    report=$(systemd-analyze condition --root="$destdir" --unit='testdiskspeed-cli@-.service' 2>&1) ||
        fail "the service would not start on /: $report"
    rm -r "$destdir/run"
}
