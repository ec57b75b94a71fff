import { createRoot } from 'react-dom/client';

function App() {
  return <main>Vantory</main>;
}

createRoot(document.getElementById('root')!).render(<App />);
