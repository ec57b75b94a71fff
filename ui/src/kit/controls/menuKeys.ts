// Where a key moves in a column of menu items (the popup's project picker, the widget's menu).

/** The item `key` moves to from `index` among `count` items (−1: none focused), or null for another key. */
export function menuKeyTarget(key: string, index: number, count: number): number | null {
  if (count <= 0) return null;
  switch (key) {
    case 'ArrowDown':
      return index < 0 ? 0 : (index + 1) % count;
    case 'ArrowUp':
      return index < 0 ? count - 1 : (index - 1 + count) % count;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}
