# Sourced by scripts/test.sh and .ci/run: the CPU time this shell's finished children used so far.
# `times` must run in the measuring shell itself, not in a subshell, which would see no children.

# Sets CPU_USER and CPU_SYSTEM, in whole seconds.
children_cpu_seconds() {
  local file
  file=$(mktemp)
  times >"$file"
  read -r CPU_USER CPU_SYSTEM < <(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/);
                                   s[i] = t[1] * 60 + t[2] } printf "%.0f %.0f\n", s[1], s[2] }' "$file")
  rm -f "$file"
}

# "1m05s" from seconds.
minutes_seconds() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
