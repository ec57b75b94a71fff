// The floors of the interface, checked by `npm run lint`.
//   frames  src/app/<window>/ (and src/main.tsx): a window's frame; only frames import pages.
//   areas   src/<area>/: one part of the product each, in the order below; an area imports
//           only the kit and the areas listed before it, never a frame. An area's face is
//           the modules and stylesheets at its top (src/<area>/*); its subfolders are its
//           own, and another area reaches them only through a top module that re-exports.
//   kit     src/kit/<kit>/: what every area stands on; it imports only the kit, in its own order.
// Tests and the test helpers of src/testing/ stand beside the floors and may reach any of them.
// No module imports itself through others (no circle), whatever its floor.
// Lowest first, in both lists: each folder may import those before it.
const KIT = ['shell', 'services', 'components', 'styles', 'candle', 'nav', 'data', 'notices', 'export', 'relay', 'controls', 'timeline'];
const AREAS = ['cloud', 'user', 'sync', 'tracker', 'windows', 'widget', 'nudges', 'onboarding', 'launch', 'dashboard', 'calendar', 'projects', 'leaderboard', 'settings', 'legacy', 'dev'];

// The kit's folders stand together under src/kit/; a frame or an area is a folder of src/.
const folders = (names) =>
  names.every((n) => KIT.includes(n)) ? `^src/kit/(${names.join('|')})/` : `^src/(${names.join('|')})/`;
const TESTS = ['\\.test\\.tsx?$', '^src/testing/'];

const inOrder = (floor, names, below) =>
  names
    .map((name, i) => {
      const above = names.slice(i + 1);
      return above.length === 0
        ? null
        : {
            name: `${floor}-order-${name}`,
            comment: `${name} stands on ${[...below, ...names.slice(0, i)].join(', ') || 'nothing else'}; the folders after it import it, not the reverse.`,
            severity: 'error',
            from: { path: folders([name]), pathNot: TESTS },
            to: { path: folders(above) },
          };
    })
    .filter(Boolean);

module.exports = {
  forbidden: [
    {
      name: 'kit-imports-kit-only',
      comment: 'The kit is the ground floor: it imports no area and no frame.',
      severity: 'error',
      from: { path: folders(KIT), pathNot: TESTS },
      to: { path: '^src/', pathNot: folders(KIT) },
    },
    {
      name: 'no-frame-below',
      comment: 'Only a frame (or the entry) imports a frame.',
      severity: 'error',
      from: { path: '^src/', pathNot: ['^src/app/', '^src/main\\.tsx$', ...TESTS] },
      to: { path: '^src/app/' },
    },
    {
      name: 'known-floor',
      comment: 'Every folder of src/ is a frame, an area or part of the kit: name a new one in this file.',
      severity: 'error',
      from: { path: '^src/[^/]+/', pathNot: ['^src/app/', folders(KIT), folders(AREAS), ...TESTS] },
      to: {},
    },
    {
      name: 'area-face-only',
      comment: "Another area's subfolders are its own: import what its top modules offer (add a re-export there).",
      severity: 'error',
      from: { path: '^src/([^/]+)/', pathNot: ['^src/app/', '^src/main\\.tsx$', ...TESTS] },
      to: { path: `^src/(${AREAS.join('|')})/[^/]+/`, pathNot: '^src/$1/' },
    },
    ...inOrder('kit', KIT, []),
    ...inOrder('area', AREAS, ['the kit']),
    {
      name: 'no-circular',
      comment: 'Modules that import each other, directly or through others.',
      severity: 'error',
      from: {},
      to: { circular: true },
    },
  ],
  options: {
    includeOnly: '^src/',
    tsPreCompilationDeps: true,
    tsConfig: { fileName: 'tsconfig.json' },
    enhancedResolveOptions: { extensions: ['.ts', '.tsx', '.js'] },
  },
};
