// Stand-in for the tracker window's screens: it resolves the start-up gate at
// once and shows a card. The tracker window root issue replaces this file.
import { useEffect } from 'react';
import { LaunchShell } from '../cloud/screens/LaunchShell';

export function TrackerScreens() {
  useEffect(() => {
    document.documentElement.classList.remove('vantory-launching');
  }, []);
  return <LaunchShell surface="float" title="Vantory" detail="Tracking arrives with the tracker screens." />;
}
