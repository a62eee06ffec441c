# Sourced by the sanitizer and fuzzing scripts: clang with its sanitizer and
# libFuzzer runtimes, installed on demand (the normal build uses g++ only).
install_clang() {
  local missing=()
  for p in clang libclang-rt-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "==> a instalar: ${missing[*]}"
  local root=""; [ "$(id -u)" -ne 0 ] && root=sudo
  $root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
