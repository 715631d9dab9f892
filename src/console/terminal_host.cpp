// Terminal host placeholder.
