#!/bin/sh
# Data files are read through src/engine/loading/YamlFile.h and YamlFile.cpp alone, so that every file
# shares one number syntax, one bool, one set of error words and the alias-loop guard. Fails,
# naming the lines, when yaml-cpp is asked to parse, convert or place anywhere else.
# Usage: check-yaml-layer.sh [SOURCE_DIR]
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
hits=$(grep -rnE '(^|[^[:alnum:]_])as<|\.Mark\(\)|YAML::(Load|convert)' \
  --include='*.cpp' --include='*.h' src tests bench 2>/dev/null |
  grep -vE '^src/engine/loading/YamlFile\.(h|cpp):')
if [ -n "$hits" ]; then
  echo "yaml-cpp read outside src/engine/loading/YamlFile.h/.cpp (use YamlReader, parseYamlText, yamlMarkOf):"
  echo "$hits"
  exit 1
fi
