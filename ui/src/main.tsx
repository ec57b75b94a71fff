// Entry of every window. The inline script of index.html has already set the
// role and theme attributes; from here the modules own them.
import { createRoot } from 'react-dom/client';
import './styles/base.css';
import { Root } from './app/Root';
import { suppressContextMenu } from './app/contextMenu';
import { installLog } from './shell/log';
import { readEntryParams } from './shell/roles';
import { applyPlatformClass } from './services/platform';
import { trackInputModality } from './services/inputModality';
import { initTheme } from './services/theme';
import { applyTextScaleZoom } from './services/windowChrome';

const root = document.documentElement;
const { view } = readEntryParams();
root.classList.add('vantory-ready');
if (view === 'main') root.classList.add('vantory-launching');
if (view === 'mini') document.body.classList.add('is-mini');

installLog();
initTheme();
applyTextScaleZoom();
trackInputModality();
applyPlatformClass();
suppressContextMenu();

createRoot(document.getElementById('root')!).render(<Root view={view} />);
