echo "e2e: no cases yet"; exit 0
